#pragma once
// One player's input for one frame as the back ends carry it, and the per-player input ring.
#include <cstdint>

#define GAMEINPUT_MAX_BYTES 30
#define GAMEINPUT_MAX_PLAYERS 1

struct GameInput {
    int32_t frame = -1;        // the frame this input is for; -1 when unset
    int32_t secondFrame = -1;  // a second frame word the networked back end keeps; -1 here
    int32_t size = 0;          // bytes in use
    // Packed by the input definitions, size bytes in use.
    uint8_t bits[GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS] = {};

    // frame and the second word := -1, the bits cleared, then bits (when given) copied in. A size
    // of 0 or above the capacity fails its assertion.
    void Reset(const uint8_t* bits, int32_t size);
};

struct InputRing {
    static constexpr int kInputs = 128;

    explicit InputRing(int32_t inputSize);
    void Reset(int32_t playerId, int32_t inputSize);

    int32_t playerId = -1;                             // -1 until reset for a player
    bool flag = true;                                  // set on reset; no back end here reads the ring's bookkeeping
    int32_t frames[7] = {-1, -1, -1, -1, -1, -1, -1};  // frame numbers of the networked back end's bookkeeping
    int32_t count = 0;                                 // the same bookkeeping; 0 after reset
    bool pending = false;                              // the same bookkeeping; off after reset
    GameInput inputs[kInputs];                         // the player's recent inputs
    GameInput predicted;                               // the input assumed for frames not yet confirmed
};
