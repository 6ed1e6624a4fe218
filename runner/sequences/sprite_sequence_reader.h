#pragma once
// The reader of sprites' own sequences, which installs itself into the sprite records' reading
// (runner/assets/sprite_sequence_hook.h).
#include <cstdint>

class CSequence;
class GameDataFile;

// The sequence record at file offset `at`, read as a record of the chunk holding it and kept alive as
// a collector root; its origin into xOrigin, yOrigin. Null when no chunk holds the offset.
CSequence* SpriteSequence_Read(const GameDataFile& file, uint32_t at, float* xOrigin, float* yOrigin);
