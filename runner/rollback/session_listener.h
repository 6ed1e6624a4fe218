#pragma once
// The interface through which back ends and the saved-frame ring call back into the runner. They
// hold a pointer to it (not owned) and call it only through these operations, in this slot order.
#include <cstdint>

// What a back end reports to the listener. The codes are what game code reads back through
// rollback_event_id, so they are fixed. A is `SessionEvent::first`, B `second`; "payload int" is the
// payload's first four bytes.
enum SessionEventType : int32_t {
    eSessionEvent_Connected = 1000,          // A: the player now connected
    eSessionEvent_Synchronizing = 1001,      // A: player, B: steps done, payload int: steps in all
    eSessionEvent_Synchronized = 1002,       // A: player
    eSessionEvent_GameRunning = 1003,        // none; starts play (no game event)
    eSessionEvent_Disconnected = 1004,       // A: player who left
    eSessionEvent_TimeSync = 1005,           // A: frames to wait (no game event)
    eSessionEvent_Interrupted = 1006,        // A: player, B: time-out in ms
    eSessionEvent_Resumed = 1007,            // A: player
    eSessionEvent_GameFull = 1008,           // none; ends the session
    eSessionEvent_PlayerNumber = 1009,       // A: local player, B: player count, payload int: join frame or -1
    eSessionEvent_ClientUnsupported = 1010,  // none; ends the session
    eSessionEvent_ProtocolUnsupported = 1011,  // payload text from byte 5; ends the session
    eSessionEvent_GameEnded = 1012,          // payload text from byte 4; ends the session
    eSessionEvent_Chat = 1013,               // A: sender, B: recipient or -1 for all, payload: text
    eSessionEvent_PrefsSet = 1014,           // A: player, B: byte count, payload: the preference bytes
    eSessionEvent_LatencyTooHigh = 1015,     // none; ends the session
    eSessionEvent_PlayerJoined = 1016,       // A: player who joined late
};

// One back-end event.
struct SessionEvent {
    int32_t type = 0;            // a SessionEventType; other codes are passed to the game as they are
    int32_t first = 0;           // A: per type above, usually a player id
    int32_t second = 0;          // B: per type above
    uint8_t payload[800] = {};   // per type above; texts end at a zero byte or the payload's end
};

class SessionListener {
public:
    // The state and the instance id list are new blocks the caller frees with FreeBuffer.
    virtual bool SaveState(uint8_t** bytes, int32_t* size, int32_t** ids, int32_t* idsSize) = 0;
    virtual bool CompressState(const uint8_t* bytes, uint32_t size, uint8_t** out, uint32_t* outSize) = 0;
    // ids null: every managed instance is made anew.
    virtual bool LoadState(const uint8_t* bytes, int32_t size, const int32_t* ids) = 0;
    virtual bool DecompressState(const uint8_t* bytes, uint32_t size, uint8_t** out, uint32_t* outSize) = 0;
    virtual bool DumpState(const char* name, const uint8_t* bytes, int32_t size) = 0;
    virtual bool CompareStates(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize) = 0;
    virtual void* AllocBuffer(uint32_t size) = 0;
    virtual void FreeBuffer(void* block) = 0;
    virtual bool RunFrame() = 0;
    virtual bool OnEvent(const SessionEvent& event) = 0;
    virtual bool ArePlayersReady() = 0;
    virtual ~SessionListener() = default;
};

namespace Rollback {

// The runner's listener (one static object, Rollback_GetListener). The state operations and the
// comparison are in session_listener.cpp; the frame, event and readiness operations are with the
// rollback step, the session events and the player objects.
class VHSessionListener : public SessionListener {
public:
    bool SaveState(uint8_t** bytes, int32_t* size, int32_t** ids, int32_t* idsSize) final;
    bool CompressState(const uint8_t* bytes, uint32_t size, uint8_t** out, uint32_t* outSize) final;
    bool LoadState(const uint8_t* bytes, int32_t size, const int32_t* ids) final;
    bool DecompressState(const uint8_t* bytes, uint32_t size, uint8_t** out, uint32_t* outSize) final;
    // Prints the state's summary and its bytes; always false.
    bool DumpState(const char* name, const uint8_t* bytes, int32_t size) final;
    // Prints the difference of two states (a sync-test mismatch); true.
    bool CompareStates(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize) final;
    void* AllocBuffer(uint32_t size) final;
    void FreeBuffer(void* block) final;
    // Simulates the frame again (the sync test's rollback).
    bool RunFrame() override;
    // Console text, state changes and Other event 78 for a back-end event; always true.
    bool OnEvent(const SessionEvent& event) override;
    // True while running; otherwise every player needs a record and a real avatar sprite.
    bool ArePlayersReady() override;
};

}  // namespace Rollback
