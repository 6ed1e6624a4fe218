#pragma once
// The room's tilemaps, their tilesets and the tile-mask pixel tests, until the layer and sprite
// subsystems land. The null world has no tilemaps and no tilesets; its pixel tests answer true (a
// precise tile collides like its cell). Tests install their own world. Main thread only.
#include <cstdint>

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

// Frame 0's collision mask: one bit per pixel, rows padded to whole bytes, most significant bit
// first; pixels outside the bounding box (inclusive) are clear.
struct TileMaskView {
    const uint8_t* bits = nullptr;
    int32_t width = 0, height = 0;
    int32_t left = 0, top = 0, right = -1, bottom = -1;
};

// Four corners: top-left, top-right, bottom-right, bottom-left.
struct TileQuad {
    float x[4];
    float y[4];
};

enum class TileShape { Rectangle, Ellipse, Line };

class TilemapWorld {
public:
    virtual ~TilemapWorld() = default;
    // False when the target room has no element with that id, or it is no tilemap, or it has no
    // layer or no tile data.
    virtual bool FindMap(int32_t elementId, TilemapView* out) const = 0;
    virtual bool FindTileset(int32_t index, TilesetView* out) const = 0;
    // ANDed with every tile word.
    virtual int32_t GlobalMask() const = 0;
    // False when the sprite has no mask data (the tile then counts as solid).
    virtual bool SpriteMask(int32_t sprite, TileMaskView* out) const = 0;
    // A set pixel of the tile (cell quad mapped onto the source quad) lies under the shape.
    virtual bool ShapeMaskTest(int32_t sprite, TileShape shape, const TileQuad& cell, const TileQuad& source, float x1,
                               float y1, float x2, float y2) const = 0;
    // A set pixel of the instance's transformed mask meets a set pixel of the tile.
    virtual bool InstanceMaskTest(int32_t instanceSprite, int32_t imageIndex, float left, float top, float right,
                                  float bottom, float x, float y, float xscale, float yscale, float angle,
                                  const TileQuad& cell, const TileQuad& source, int32_t tilesetSprite) const = 0;
};

const TilemapWorld& Tilemaps_World();
// Null puts the null world back.
void Tilemaps_Install(const TilemapWorld* world);
