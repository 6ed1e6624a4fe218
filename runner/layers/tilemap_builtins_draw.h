#pragma once
// The drawing behind draw_tilemap and draw_tile. The element drawing sits above the layers, so it
// installs itself; without it these built-ins draw nothing.
#include <cstdint>

#include "runner/layers/layer_records.h"

struct TilemapDrawing {
    // The tilemap's cell (0, 0) at (x, y), each cell one tile further, with the tilemap's mask, the
    // global mask and its animation frame.
    void (*drawTilemap)(const TilemapElement* tilemap, float x, float y, float depth);
    // One tile of the tileset at (x, y): the word (ANDed with the global mask by the drawing) at
    // animation frame `frame`.
    void (*drawTile)(int32_t tileset, uint32_t word, int32_t frame, float x, float y, float depth);
};

// Null removes it.
void TilemapDrawing_Install(const TilemapDrawing* drawing);
