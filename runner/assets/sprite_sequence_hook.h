#pragma once
// A sprite's own sequence (a sprite whose frames are driven by a sequence): read from the sprite
// record by the sequence area above, which installs the reader. The sequence is a collector root
// held by the sprite, not an entry of the sequence table.
#include <cstdint>

class CSequence;
class GameDataFile;

struct SpriteSequenceHooks {
    // The sequence record at file offset `at`, with its origin; null when none could be made.
    CSequence* (*load)(const GameDataFile& file, uint32_t at, float* xOrigin, float* yOrigin);
    // The sprite lets go of its sequence.
    void (*release)(CSequence* sequence);
};
void SpriteSequence_Install(const SpriteSequenceHooks& hooks);

// Null (and the origin unchanged) without an installed reader.
CSequence* SpriteSequence_Load(const GameDataFile& file, uint32_t at, float* xOrigin, float* yOrigin);
void SpriteSequence_Release(CSequence* sequence);
