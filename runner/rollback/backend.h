#pragma once
// A rollback back end: decides when the game starts, collects the local input, hands every
// player's input to the frame, ends frames and reports events to the session listener. The
// operations are in slot order; what the base class answers is what a back end without the
// operation answers.
#include <cstdint>

class SessionListener;

enum BackendResult : int32_t {
    eBackend_Ok = 0,
    eBackend_NoSession = 1,
    eBackend_BadPlayerNumber = 3,
    eBackend_NotSupported = 5,
    eBackend_NotStarted = 6,
    eBackend_Refused = 11,
    eBackend_DataTooLong = 14,
};

struct BackendPlayer {
    uint32_t kind = 0;    // 0 the local player, 1 the others
    int32_t number = 1;   // counted from 1
};

// What a back end may report after each update; the local back ends fill nothing.
struct BackendStats {};


class Backend {
public:
    virtual ~Backend() = default;
    virtual BackendResult Update() { return eBackend_Ok; }
    virtual BackendResult RegisterPlayer(const BackendPlayer& player, int32_t* handle) = 0;
    virtual BackendResult SubmitLocalInput(int32_t handle, const uint8_t* bytes, int32_t size) = 0;
    virtual BackendResult ReadFrameInputs(uint8_t* out, int32_t size, int32_t* disconnectFlags) = 0;
    virtual BackendResult FinishFrame() { return eBackend_Ok; }
    virtual BackendResult ReservedSuccessA() { return eBackend_Ok; }
    virtual BackendResult ReservedSuccessB() { return eBackend_Ok; }
    virtual BackendResult SetInputDelay(int32_t) { return eBackend_NotSupported; }
    virtual BackendResult ReservedUnsupportedA() { return eBackend_NotSupported; }
    virtual BackendResult ReservedUnsupportedB() { return eBackend_NotSupported; }
    virtual BackendResult ReservedUnsupportedC() { return eBackend_NotSupported; }
    virtual BackendResult SetRandomInput(bool) { return eBackend_NotSupported; }
    virtual BackendResult SyncOnFrame(int32_t) { return eBackend_NotSupported; }
    virtual BackendResult StartGame() { return eBackend_NotSupported; }
    virtual BackendResult SendChat(const char*, int32_t) { return eBackend_NotSupported; }
    virtual BackendResult SetPlayerPrefs(const uint8_t*, uint32_t, int32_t) { return eBackend_NotSupported; }
    virtual BackendResult SetLocalPlayerPrefs(const uint8_t*, uint32_t) { return eBackend_NotSupported; }
    virtual BackendResult ReservedUnsupportedD() { return eBackend_NotSupported; }
    virtual BackendResult SetExtraLatency(int32_t) { return eBackend_NotSupported; }
    virtual int32_t GetConfirmedFrame() { return -1; }
    virtual void AfterUpdate(BackendStats*) {}
};

// What both local back ends share: the start check and request, preferences and chat.
class LocalBackend : public Backend {
public:
    LocalBackend(SessionListener* listener, bool manualStart, bool usePlayerPrefs)
        : m_listener(listener), m_manualStart(manualStart), m_usePlayerPrefs(usePlayerPrefs) {}

    BackendResult Update() override;
    BackendResult StartGame() override;
    BackendResult SendChat(const char* text, int32_t recipient) override;
    BackendResult SetLocalPlayerPrefs(const uint8_t* bytes, uint32_t size) override {
        return SendPrefs(bytes, size, 0);
    }
    bool Running() const { return m_running; }

protected:
    BackendResult SendPrefs(const uint8_t* bytes, uint32_t size, int32_t player);

    SessionListener* m_listener;    // not owned; receives the events
    bool m_running = false;         // the game-running event was sent
    bool m_manualStart;             // play waits for StartGame
    bool m_usePlayerPrefs;          // play waits for StartGame, which waits for the preferences
    bool m_prefsSet = false;        // preferences were sent (StartGame refuses until then when they are used)
    bool m_startRequested = false;  // StartGame was called; the next Update starts play
};

// Stops in a debugger when one is attached; otherwise nothing.
void Rollback_RequestDebugBreak();
