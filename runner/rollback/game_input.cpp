/*
 * Puts single inputs and the ring that holds them into their empty state, with frame number -1 for
 * entries not yet filled.
 */
#include "runner/rollback/game_input.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "runner/rollback/rollback_log.h"

void GameInput::Reset(const uint8_t* source, int32_t new_size) {
    ROLLBACK_ASSERT(new_size, "new_size");
    ROLLBACK_ASSERT(new_size <= GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS,
                    "new_size <= GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS");
    frame = secondFrame = -1;
    size = new_size;
    // Clears the whole array, not just new_size bytes, so a shorter input keeps nothing of a
    // longer one before it.
    std::memset(bits, 0, sizeof bits);
    if (source) std::memcpy(bits, source, size_t(new_size));
}

InputRing::InputRing(int32_t inputSize) { Reset(-1, inputSize); }

void InputRing::Reset(int32_t id, int32_t inputSize) {
    playerId = id;
    flag = true;
    std::fill(std::begin(frames), std::end(frames), -1);
    count = 0;
    pending = false;
    // Each Reset asserts a non-zero size, so inputSize may not be 0.
    for (GameInput& input : inputs) input.Reset(nullptr, inputSize);
    predicted.Reset(nullptr, inputSize);
}
