#pragma once
// What every tilemap test shares: finding the map, its tileset and sprite, and the shown tile of
// a cell.
#include <cstdint>

#include "runner/core/sprite_facts.h"
#include "runner/layers/tileset_facts.h"

// A tilemap element of the target room as the tests read it.
struct TilemapView {
    float x = 0, y = 0;            // the element's own offset
    float layerX = 0, layerY = 0;  // its layer's offset
    int32_t width = 0, height = 0; // in cells
    float animationFrame = 0;
    uint32_t tileMask = 0x7FFFFFFF;
    int32_t tilesetIndex = -1;
    const uint32_t* tiles = nullptr;  // width x height words, row-major

    uint32_t Cell(int32_t column, int32_t row) const { return tiles[row * width + column]; }
};

// False when the target room has no element with that id, or it is no tilemap, or it has no layer
// or no cells. Cells still in the game data are decoded first.
bool Tilemap_FindView(int32_t elementId, TilemapView* out);

struct TileMapQuery {
    TilemapView map;
    TilesetFacts set;
    const SpriteFacts* sprite = nullptr;  // the tileset's sprite, with collision masks
    int32_t columns = 1;  // tiles per row of the mask image
    float originX = 0, originY = 0;
    uint32_t mask = 0;  // map mask AND global mask
    bool spritePrecise = false;

    float tw() const { return float(set.tileWidth); }
    float th() const { return float(set.tileHeight); }
    TileQuad CellQuad(int32_t column, int32_t row) const;
    // The shown tile of a cell (0: empty), with the masked word for the source quad.
    int32_t ShownTile(int32_t column, int32_t row, uint32_t* word) const;
    TileQuad SourceQuad(int32_t shown, uint32_t word) const;
};

// The last cell of a range: lowered to count - 1 when not below it.
inline float TileMap_LastCell(float f, int32_t count) { return f < float(count - 1) ? f : float(count - 1); }
// The first cell of a range: truncated when positive, else 0; past last (a range that visits
// nothing) it is INT32_MAX, so a far-off query converts no huge float.
inline int32_t TileMap_FirstCell(float f, float last) { return f > last ? INT32_MAX : f > 0 ? int32_t(f) : 0; }

// False when the test cannot hit; a missing tileset raises missingTileset first.
bool TileMap_Begin(int32_t tilemap, const char* missingTileset, TileMapQuery* out);
