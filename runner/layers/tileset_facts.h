#pragma once
// What the layers, the tilemap built-ins and the tilemap collision tests need of a tileset. The
// tileset table sits above them, so it installs the source; without one no tileset exists.
#include <cstdint>
#include <cstring>

struct TilesetFacts {
    int32_t frameCount = 1;   // animation frames of each tile
    int64_t frameLength = 0;  // microseconds per frame
    int32_t tileWidth = 0, tileHeight = 0;  // one tile's size in pixels
    int32_t tileCount = 0;  // tile indices 1 .. tileCount - 1 show something
    // tileCount x frameCount u32 shown tiles, a row per tile (may be unaligned: it can lie in the
    // game data); null for none.
    const uint8_t* frameTable = nullptr;
    // The sprite whose frame-0 mask holds the tiles' pixels for precise collision (-1 none).
    int32_t spriteIndex = -1;

    // The tile shown for frame `frame` of tile `tile`; 0 outside the table.
    uint32_t ShownTile(int32_t tile, int32_t frame) const {
        if (!frameTable || tile < 0 || tile >= tileCount || frame < 0 || frame >= frameCount) return 0;
        uint32_t shown;
        std::memcpy(&shown, frameTable + (int64_t(tile) * frameCount + frame) * 4, 4);
        return shown;
    }
};

// Fills `out` and answers true when the index names a tileset.
using TilesetFactsSource = bool (*)(int32_t index, TilesetFacts* out);

void TilesetFacts_Install(TilesetFactsSource source);
bool TilesetFacts_Get(int32_t index, TilesetFacts* out);
