#pragma once
// A tileset (a background in the engine's names): an image on a texture page cut into equal tiles,
// with optional tile animation. Tilemaps and the tile drawing draw parts of it.
#include <cstdint>
#include <memory>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/bitmap32.h"

struct TexturePageEntry;

class CBackground : public ManagedAlloc {
public:
    CBackground() = default;
    ~CBackground() { Clear(); }
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    // Frees an owned entry and the texture id, and resets every field (the stored word to -1).
    void Clear();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // The texture-page entry when there is one, else null (then the texture id is the texture).
    TexturePageEntry* GetTexture() const;
    // Tile index of frame `frame` of tile `tile` from the animation table; 0 outside it.
    uint32_t GetTileFrame(int tile, int frame) const;
    // Queues the part (left, top, width, height in pixels) at (x, y), scaled, rotated by `angle`
    // degrees, with the four corner colours and alpha. False when there is nothing to draw from.
    bool DrawGeneral(float left, float top, float partWidth, float partHeight, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha) const;

    int width = 0, height = 0;  // untrimmed size from the texture-page entry
    bool transparent = false, smooth = false;  // stored; nothing reads them
    bool preload = false;                      // a texture made for the background is prefetched
    int textureId = -1;  // a texture of its own, used only without a texture-page entry
    // The game data's entry at this file offset (0: none); the texture table holds it once the
    // texture chunks are read, so it is looked up on use.
    uint32_t tpeOffset = 0;
    TexturePageEntry* ownedTpe = nullptr;  // an entry the background made for its own texture
    // Tiles: their size, the gap between them and the columns per row of the image, in pixels.
    int tileWidth = 0, tileHeight = 0, tileSeparatorX = 0, tileSeparatorY = 0, tileColumns = 0;
    int framesPerTile = 0, tileCount = 0;  // animation frames of each tile; tiles in the set
    int32_t storedWord = -1;  // the record's word after the tile count
    uint64_t frameLength = 0;  // microseconds
    // tileCount x framesPerTile u32 tile indices inside the game data, a row per tile.
    const uint8_t* frameTable = nullptr;
    // An image of the background's own (none for those from the game data): graphics start-up
    // makes its texture.
    std::unique_ptr<CBitmap32> image;
};
