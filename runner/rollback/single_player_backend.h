#pragma once
// One local player whose frames are simulated once each.
#include "runner/rollback/backend.h"
#include "runner/rollback/game_input.h"

class SinglePlayerBackend final : public LocalBackend {
public:
    SinglePlayerBackend(SessionListener* listener, bool manualStart, bool usePlayerPrefs)
        : LocalBackend(listener, manualStart, usePlayerPrefs) {}

    BackendResult RegisterPlayer(const BackendPlayer& player, int32_t* handle) override;
    // Submissions of one frame accumulate (ORed).
    BackendResult SubmitLocalInput(int32_t handle, const uint8_t* bytes, int32_t size) override;
    BackendResult ReadFrameInputs(uint8_t* out, int32_t size, int32_t* disconnectFlags) override;
    BackendResult FinishFrame() override;
    BackendResult SyncOnFrame(int32_t) override { return eBackend_Ok; }
    int32_t GetConfirmedFrame() override { return m_frame; }

private:
    int32_t m_frame = -1;  // the last frame finished; -1 before the first
    GameInput m_input;     // the submissions of the frame being built, ORed; cleared when it finishes
};
