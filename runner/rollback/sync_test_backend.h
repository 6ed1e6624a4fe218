#pragma once
// Every player simulated locally; each frame after the first is simulated a second time from the
// state stored one frame earlier and the two states' checksums are compared.
#include <cstdint>
#include <vector>

#include "runner/rollback/backend.h"
#include "runner/rollback/game_input.h"
#include "runner/rollback/sync.h"

class SyncTestBackend final : public LocalBackend {
public:
    SyncTestBackend(SessionListener* listener, const char* gameName, int32_t playerCount, int32_t inputSize,
                    bool manualStart, bool usePlayerPrefs);

    BackendResult RegisterPlayer(const BackendPlayer& player, int32_t* handle) override;
    BackendResult SubmitLocalInput(int32_t handle, const uint8_t* bytes, int32_t size) override;
    BackendResult ReadFrameInputs(uint8_t* out, int32_t size, int32_t* disconnectFlags) override;
    BackendResult FinishFrame() override;
    BackendResult SetRandomInput(bool on) override {
        m_randomInput = on;
        return eBackend_Ok;
    }
    // The frame now running and the next one are not checked.
    BackendResult SyncOnFrame(int32_t) override {
        m_skipFrame = m_sync.FrameCount();
        return eBackend_Ok;
    }
    BackendResult SetPlayerPrefs(const uint8_t* bytes, uint32_t size, int32_t player) override {
        return SendPrefs(bytes, size, player);
    }
    int32_t GetConfirmedFrame() override;

private:
    Sync m_sync;  // the stored-frame ring every frame is saved into and restored from
    int32_t m_playerCount;  // all simulated here, 1..4
    int32_t m_inputSize;  // bytes of one player's input
    int32_t m_lastVerified = 0;  // the last frame whose second simulation matched (or was skipped)
    int32_t m_skipFrame = -1;  // the frame of a SyncOnFrame: it and the next are not checked (a room change)
    bool m_rollingBack = false;  // inside the second simulation: inputs come from m_savedInputs
    bool m_randomInput = true;  // players 1.. get random bytes, so input-dependent paths are checked too
    std::vector<GameInput> m_current;  // per player: what was submitted for the frame being built
    std::vector<GameInput> m_frameInputs;  // per player: the inputs the frame ran with
    int32_t m_frameUnderCheck = 0;  // the frame the second simulation must arrive at
    uint32_t m_savedChecksum = 0;  // the first simulation's checksum of m_frameUnderCheck
    std::vector<uint8_t> m_savedState;  // and its state bytes, copied: the ring slot is overwritten by the rerun
    std::vector<GameInput> m_savedInputs;  // the first simulation's inputs, replayed by the second
};
