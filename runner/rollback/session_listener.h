#pragma once
// The interface through which back ends and the saved-frame ring call back into the runner. They
// hold a pointer to it (not owned) and call it only through these operations, in this slot order.
#include <cstdint>

// One back-end event: a type, two values and a payload of up to 800 bytes.
struct SessionEvent {
    int32_t type = 0;
    int32_t first = 0;
    int32_t second = 0;
    uint8_t payload[800] = {};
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
