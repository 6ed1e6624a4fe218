#include "runner/rollback/sync_test_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/rollback/session_listener.h"

SyncTestBackend::SyncTestBackend(SessionListener* listener, const char*, int32_t playerCount, int32_t inputSize,
                                 bool manualStart, bool usePlayerPrefs)
    : LocalBackend(listener, manualStart, usePlayerPrefs),
      m_playerCount(std::max(playerCount, 0)),
      m_inputSize(std::clamp(inputSize, 0, GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS)),
      m_current(size_t(m_playerCount)),
      m_frameInputs(size_t(m_playerCount)) {
    m_sync.Configure({listener, 8, 0, 0});
}

BackendResult SyncTestBackend::RegisterPlayer(const BackendPlayer& player, int32_t* handle) {
    if (player.number < 1 || player.number > m_playerCount) return eBackend_BadPlayerNumber;
    if (handle) *handle = player.number - 1;
    return eBackend_Ok;
}

BackendResult SyncTestBackend::SubmitLocalInput(int32_t handle, const uint8_t* bytes, int32_t size) {
    if (!m_running) return eBackend_NotStarted;
    if (handle < 0 || handle >= m_playerCount) return eBackend_BadPlayerNumber;
    size = std::clamp(size, 0, int32_t(sizeof(GameInput::bits)));
    // Submissions within one frame accumulate, so two calls in a step lose no press.
    for (int32_t i = 0; i < size; ++i) m_current[size_t(handle)].bits[i] |= bytes[i];
    return eBackend_Ok;
}

BackendResult SyncTestBackend::ReadFrameInputs(uint8_t* out, int32_t, int32_t* disconnectFlags) {
    if (m_rollingBack) {
        // The rerun must see exactly the inputs of the first run, random ones included.
        m_frameInputs = m_savedInputs;
    } else {
        // Frame 0's state is stored before it runs: the first check needs a frame to go back to.
        if (m_sync.FrameCount() == 0) m_sync.StoreFrame();
        if (m_randomInput && m_playerCount > 1)
            for (int32_t p = 1; p < m_playerCount; ++p)
                for (int32_t b = 0; b < m_inputSize; ++b) m_current[size_t(p)].bits[b] = uint8_t(std::rand() & 0xFF);
        m_frameInputs = m_current;
    }
    for (int32_t p = 0; p < m_playerCount; ++p)
        std::memcpy(out + p * m_inputSize, m_frameInputs[size_t(p)].bits, size_t(m_inputSize));
    if (disconnectFlags) *disconnectFlags = 0;
    return eBackend_Ok;
}

BackendResult SyncTestBackend::FinishFrame() {
    const int32_t frame = m_sync.FrameCount();
    m_sync.StepFrame();
    for (GameInput& input : m_current) std::memset(input.bits, 0, sizeof input.bits);
    if (m_rollingBack) return eBackend_Ok;

    m_frameUnderCheck = frame + 1;
    m_savedInputs = m_frameInputs;
    const StoredFrame& latest = m_sync.LatestStoredFrame();
    m_savedState.assign(latest.state, latest.state + latest.stateSize);
    m_savedChecksum = latest.checksum;
    // A room change (SyncOnFrame) cannot be simulated twice: its frame and the next count as verified.
    if (frame == m_skipFrame || frame == m_skipFrame + 1) {
        m_lastVerified = frame + 1;
        return eBackend_Ok;
    }
    if (frame + 1 <= m_lastVerified) return eBackend_Ok;

    // Back to the last verified frame and forward again through the listener; the rerun's own FinishFrame (rolling
    // back) only stores its state, which is then compared with the first run's copy.
    m_sync.RestoreFrame(m_lastVerified);
    m_rollingBack = true;
    m_listener->RunFrame();
    if (m_frameUnderCheck != m_sync.FrameCount()) {
        std::fprintf(stderr, "Frame number %d does not match saved frame number %d\n", m_sync.FrameCount(),
                     m_frameUnderCheck);
        Rollback_RequestDebugBreak();
    }
    const StoredFrame& again = m_sync.LatestStoredFrame();
    if (again.checksum != m_savedChecksum) {
        const int32_t savedSize = int32_t(m_savedState.size());
        m_listener->DumpState("state-original.log", m_savedState.data(), savedSize);
        m_listener->DumpState("state-rollback.log", again.state, again.stateSize);
        m_listener->CompareStates(m_savedState.data(), savedSize, again.state, again.stateSize);
        std::fprintf(stderr, "Checksum for frame %d does not match saved (%d != %d)\n", frame + 1,
                     int32_t(again.checksum), int32_t(m_savedChecksum));
        Rollback_RequestDebugBreak();
    }
    m_lastVerified = frame + 1;
    m_rollingBack = false;
    return eBackend_Ok;
}

int32_t SyncTestBackend::GetConfirmedFrame() {
    const int32_t frame = m_sync.FrameCount();
    return m_rollingBack ? std::max(frame, 0) : std::max(frame - 1, 0);
}
