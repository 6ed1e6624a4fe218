#pragma once
// Tilesets (backgrounds) as the layer update animates tilemaps, until the tileset table lands. The
// stand-in is a plain table callers fill: without an entry a tilemap does not animate.
#include <cstdint>

struct TilesetFacts {
    int32_t frameCount = 1;        // animation frames of each tile
    int64_t frameLength = 0;       // microseconds per frame
};

// Null when the index names no tileset.
const TilesetFacts* Background_Get(int32_t index);
// Stand-in table: tests fill it.
void Background_SetFacts(int32_t index, const TilesetFacts& facts);
void Background_ClearFacts();
