#pragma once
// The glyph cache of a FreeType font: glyph images are rendered on first draw into cells of one
// texture, least recently used cell first. The texels are written into the texture's CPU copy and
// the changed cell is uploaded.
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/assets/freetype_library.h"

struct FontGlyph;

// Every texel outside a glyph: white with alpha 0.
constexpr uint32_t kGlyphCacheClearTexel = 0x00FFFFFF;

// The cache texture's side: from `pageSize`, halved while the estimated cells (max advance + 4 by
// line height + 4) would outnumber four per character.
int GlyphCache_TextureSize(int64_t pageSize, int maxAdvance, int lineHeight, int64_t characters);

// One cell of the texture, in the cache's use list (most recent first).
struct CacheSlot {
    CacheSlot* next = nullptr;  // less recently used
    CacheSlot* prev = nullptr;  // more recently used
    int32_t glyph = -1;  // index into the font's glyph table; -1 while free
    int x = 0, y = 0;    // the cell's top-left inside the padding
    int frame = -1;      // the presented-frame count of its last use
};

class GlyphCache {
public:
    GlyphCache(FT_Face face, std::vector<FontGlyph*>* glyphs, int textureId, int size, bool sdf, int spread);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Drops every cached glyph and lays the cells out again for the current cell size.
    void Rebuild();
    // Renders glyph `index` into the least recently used cell; null when it stays out of the cache.
    CacheSlot* AddGlyph(int32_t index, int frame, bool antiAliased);
    void Release();
    // The slot holding glyph `index`, or null.
    CacheSlot* SlotOf(int32_t index) const { return slotOf[size_t(index)]; }

    int TextureId() const { return textureId; }
    void ForgetTexture() { textureId = -1; }
    int SlotCount() const { return slotCount; }
    int CellWidth() const { return cellWidth; }
    int CellHeight() const { return cellHeight; }

    bool sdf = false;  // glyphs are rendered as distance fields
    int spread = 0;    // their spread in pixels, set on FreeType before each render

private:
    void Fill(int left, int top, int width, int height);
    void MoveToHead(CacheSlot* s);

    FT_Face face;                     // the font's face, not owned
    std::vector<FontGlyph*>* glyphs;  // the font's glyph table, not owned; records get their x, y here
    std::vector<CacheSlot*> slotOf;   // per glyph index, its cell; null when not cached
    std::vector<std::unique_ptr<CacheSlot>> storage;  // every cell
    CacheSlot* head = nullptr;  // the most recently used cell
    CacheSlot* tail = nullptr;  // the least recently used: the next to be reused
    int textureId = -1;         // the texture the cells live on (the font frees it); -1 once forgotten
    int slotCount = 0;          // cells laid out
    int cellWidth = -1, cellHeight = -1;      // pixels per cell, padding included; -1 before layout
    int textureWidth = 0, textureHeight = 0;  // the texture's pixels
    static constexpr int kPadX = 2, kPadY = 2;
};
