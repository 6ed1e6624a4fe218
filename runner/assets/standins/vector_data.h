#pragma once
// The shape data of vector sprites, until vector sprites are part of the runner: the record is read
// up to its data (the pages of its bitmap items), and the sprite gets no items, no shape bounds and
// no masks.
#include <cstdint>

class CSprite;
class GameDataFile;

// Reads the vector data at `at` with the sprite's origin; makes no items here.
void Sprite_LoadVectorData(CSprite& sprite, const GameDataFile& file, uint64_t at);
// Frees the items (there are none here).
void Sprite_FreeVectorData(CSprite& sprite);
