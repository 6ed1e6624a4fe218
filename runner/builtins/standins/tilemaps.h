#pragma once
// The room's tilemaps and their tilesets, until the tilemap built-ins land. The null world has no
// tilemaps and no tilesets. Tests install their own world. Main thread only. The tile-mask pixel
// tests are the tileset sprite's (runner/core/sprite_facts.h).
#include <cstdint>

#include "runner/core/sprite_facts.h"  // TileQuad

// A tilemap element of the target room that has a layer and tile data.
struct TilemapView {
    float x = 0, y = 0;            // the element's own offset
    float layerX = 0, layerY = 0;  // its layer's offset
    int32_t width = 0, height = 0; // in cells
    float animationFrame = 0;
    int32_t tileMask = -1;
    int32_t tilesetIndex = -1;
    const int32_t* tiles = nullptr;  // width x height words, row-major

    int32_t Cell(int32_t column, int32_t row) const { return tiles[row * width + column]; }
};

struct TilesetView {
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t tileCount = 0;      // tile indices 0 .. tileCount - 1 exist
    int32_t framesPerTile = 1;
    const int32_t* frames = nullptr;  // tileCount x framesPerTile shown tiles
    int32_t spriteIndex = -1;
};

class TilemapWorld {
public:
    virtual ~TilemapWorld() = default;
    // False when the target room has no element with that id, or it is no tilemap, or it has no
    // layer or no tile data.
    virtual bool FindMap(int32_t elementId, TilemapView* out) const = 0;
    virtual bool FindTileset(int32_t index, TilesetView* out) const = 0;
    // ANDed with every tile word.
    virtual int32_t GlobalMask() const = 0;
};

const TilemapWorld& Tilemaps_World();
// Null puts the null world back.
void Tilemaps_Install(const TilemapWorld* world);
