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
    Sync m_sync;
    int32_t m_playerCount;
    int32_t m_inputSize;
    int32_t m_lastVerified = 0;
    int32_t m_skipFrame = -1;
    bool m_rollingBack = false;
    bool m_randomInput = true;
    std::vector<GameInput> m_current;
    std::vector<GameInput> m_frameInputs;
    int32_t m_frameUnderCheck = 0;
    uint32_t m_savedChecksum = 0;
    std::vector<uint8_t> m_savedState;
    std::vector<GameInput> m_savedInputs;
};
