#pragma once
// One player's input for one frame as the back ends carry it, and the per-player input ring.
#include <cstdint>

#define GAMEINPUT_MAX_BYTES 30
#define GAMEINPUT_MAX_PLAYERS 1

struct GameInput {
    int32_t frame = -1;
    int32_t secondFrame = -1;
    int32_t size = 0;  // bytes in use
    uint8_t bits[GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS] = {};

    // frame and the second word := -1, the bits cleared, then bits (when given) copied in. A size
    // of 0 or above the capacity fails its assertion.
    void Reset(const uint8_t* bits, int32_t size);
};

struct InputRing {
    static constexpr int kInputs = 128;

    explicit InputRing(int32_t inputSize);
    void Reset(int32_t playerId, int32_t inputSize);

    int32_t playerId = -1;
    bool flag = true;
    int32_t frames[7] = {-1, -1, -1, -1, -1, -1, -1};
    int32_t count = 0;
    bool pending = false;
    GameInput inputs[kInputs];
    GameInput predicted;
};
