#pragma once
// What the frame drawing draws through the asset tables: sprites (elements, tiles, backgrounds, the
// cursor, instances without a Draw event) and tilesets (tilemaps). The tables live above the
// drawing area and install these from above; without them no sprite or tileset exists and those
// elements draw nothing.
#include <cstdint>

class CInstance;
struct TexturePageEntry;

// A tileset as a tilemap reads it. Exactly one of tpe and textureId names the image.
struct TilesetDrawInfo {
    TexturePageEntry* tpe = nullptr;  // the image's place on a texture page; not owned
    int32_t textureId = -1;           // or a texture of its own; -1 none
    int32_t width = 0, height = 0;  // the image's untrimmed size
    // One tile's size, the pixels around each tile and the tiles per row of the image.
    int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
    int32_t framesPerTile = 0, tileCount = 0;  // animation frames per tile; tiles in the set
    const uint8_t* frameTable = nullptr;  // tileCount x framesPerTile little-endian u32
};

struct LayerAssetDrawing {
    // CSprite::Draw; frame real-valued, colour 24-bit.
    void (*sprite)(int32_t sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                   uint32_t colour, float alpha);
    // A rectangle of the frame (left, top, width, height in the sprite's pixels), placed at (x, y).
    void (*spritePart)(int32_t sprite, float frame, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, uint32_t colour, float alpha);
    // Repeated across the rectangle (left, top, width, height) along the axes asked for.
    void (*spriteTiled)(int32_t sprite, float frame, float x, float y, float xscale, float yscale, bool htile,
                        bool vtile, float left, float top, float width, float height, uint32_t colour, float alpha);
    // The instance's default drawing (its sprite, plain when it asks for it); nothing without one.
    void (*instance)(CInstance* instance);
    // The instance on whose behalf drawing happens (a skeleton sprite draws with its skeleton).
    void (*setDrawInstance)(CInstance* instance);
    // Fills `out` for a tileset index; false for none.
    bool (*tileset)(int32_t index, TilesetDrawInfo* out);
    // CBackground::DrawGeneral on the tileset's image.
    void (*tilesetPart)(int32_t index, float left, float top, float width, float height, float x, float y,
                        float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
};
// Returns true so that it can run from a static initialiser.
bool Draw_InstallLayerAssetDrawing(const LayerAssetDrawing& drawing);
// The installed table; members are null until the tables install them.
const LayerAssetDrawing& Draw_LayerAssets();
