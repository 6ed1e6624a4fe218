/*
 * Gathers one local player's input for a frame, hands it out, and on finishing the frame counts it
 * and clears the bits for the next.
 */
#include "runner/rollback/single_player_backend.h"

#include <algorithm>
#include <cstring>

BackendResult SinglePlayerBackend::RegisterPlayer(const BackendPlayer& player, int32_t* handle) {
    // Player numbers start at 1, while the handle given back is 0.
    if (player.number != 1) return eBackend_BadPlayerNumber;
    if (handle) *handle = 0;
    return eBackend_Ok;
}

BackendResult SinglePlayerBackend::SubmitLocalInput(int32_t, const uint8_t* bytes, int32_t size) {
    if (!m_running) return eBackend_NotStarted;
    size = std::clamp(size, 0, int32_t(sizeof m_input.bits));
    for (int32_t i = 0; i < size; ++i) m_input.bits[i] |= bytes[i];
    return eBackend_Ok;
}

BackendResult SinglePlayerBackend::ReadFrameInputs(uint8_t* out, int32_t size, int32_t* disconnectFlags) {
    std::memcpy(out, m_input.bits, size_t(std::clamp(size, 0, int32_t(sizeof m_input.bits))));
    if (disconnectFlags) *disconnectFlags = 0;
    return eBackend_Ok;
}

BackendResult SinglePlayerBackend::FinishFrame() {
    // Counts from -1, so the first finished frame is confirmed as 0.
    ++m_frame;
    std::memset(m_input.bits, 0, sizeof m_input.bits);
    return eBackend_Ok;
}
