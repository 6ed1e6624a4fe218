#pragma once
// A sprite's own animation sequence, until sequences are part of the runner: none is made, so a
// sprite record's sequence is read past and its origin stays the record's.
#include <cstdint>

class GameDataFile;

class CSequence {
public:
    // The sequence stored at `at` in the game data; null here (none is made).
    static CSequence* LoadFromRecord(const GameDataFile& file, uint32_t at);
    float xOrigin = 0, yOrigin = 0;
};
