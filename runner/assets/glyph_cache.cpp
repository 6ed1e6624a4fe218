#include "runner/assets/glyph_cache.h"

#include <algorithm>
#include <cstring>

#include "runner/assets/font_glyph.h"
#include "runner/core/base/console.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"

namespace {


// The device texture behind a texture id; null when it has none (yet).
GRTexture* TextureOf(int id) {
    TexturePage* page = id >= 0 ? GR_Texture_GetEntry(id) : nullptr;
    return page ? page->texture : nullptr;
}

}  // namespace

int GlyphCache_TextureSize(int64_t pageSize, int maxAdvance, int lineHeight, int64_t characters) {
    const int64_t cellW = int64_t(maxAdvance) + 4, cellH = int64_t(lineHeight) + 4;
    int64_t side = std::min<int64_t>(pageSize, 1 << 15);
    while (side > 0 && cellW > 0 && cellH > 0 && side * side / (cellW * cellH) > 4 * characters) side /= 2;
    return int(std::max<int64_t>(side, 0));
}

GlyphCache::GlyphCache(FT_Face f, std::vector<FontGlyph*>* g, int id, int size, bool sdfOn, int spreadInUse)
    : sdf(sdfOn), spread(spreadInUse), face(f), glyphs(g), slotOf(g->size(), nullptr), textureId(id),
      textureWidth(size), textureHeight(size) {
    Fill(0, 0, size, size);
}

GlyphCache::~GlyphCache() { Release(); }

// Every cached glyph goes back to "not cached" and the cells are forgotten.
void GlyphCache::Release() {
    for (auto& s : storage)
        if (s->glyph >= 0) {
            (*glyphs)[size_t(s->glyph)]->x = (*glyphs)[size_t(s->glyph)]->y = kGlyphNotCached;
            slotOf[size_t(s->glyph)] = nullptr;
        }
    storage.clear();
    head = tail = nullptr;
    slotCount = 0;
}

// Clears a rectangle of the texture's CPU copy (clipped to the texture).
void GlyphCache::Fill(int left, int top, int width, int height) {
    GRTexture* t = TextureOf(textureId);
    if (!t || !t->cpu) return;
    for (int y = std::max(top, 0); y < std::min(top + height, t->height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, t->width); ++x)
            std::memcpy(t->cpu + (size_t(y) * size_t(t->width) + size_t(x)) * 4, &kGlyphCacheClearTexel, 4);
}

// Batched text may still use the old cells: the batch is drawn before they are reassigned. The cells
// are laid out row by row with padding between them, all starting least recently used.
void GlyphCache::Rebuild() {
    VertexBuilder_Flush();
    Release();
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const int stepX = cellWidth + 2 * kPadX, stepY = cellHeight + 2 * kPadY;
    slotCount = std::max(1, (textureHeight / stepY) * (textureWidth / stepX));
    int x = kPadX, y = kPadY;
    for (int i = 0; i < slotCount; ++i) {
        auto s = std::make_unique<CacheSlot>();
        s->x = x, s->y = y;
        s->prev = tail;
        if (tail) tail->next = s.get();
        tail = s.get();
        if (!head) head = s.get();
        storage.push_back(std::move(s));
        x += stepX;
        if (x > textureWidth - kPadX - cellWidth) x = kPadX, y += stepY;
    }
}

// Most recently used first: the tail is the next cell to be reused.
void GlyphCache::MoveToHead(CacheSlot* s) {
    if (s == head) return;
    s->prev->next = s->next;
    if (s->next)
        s->next->prev = s->prev;
    else
        tail = s->prev;
    s->prev = nullptr;
    s->next = head;
    head->prev = s;
    head = s;
}

// Renders the glyph (as a distance field when the font is SDF) into the least recently used cell,
// evicting its glyph (text queued with it is drawn first). A glyph larger than the cells grows them
// and lays the cache out again; one that no cell of the texture can hold stays out (null).
CacheSlot* GlyphCache::AddGlyph(int32_t index, int frame, bool antiAliased) {
    FontGlyph* g = (*glyphs)[size_t(index)];
    const bool loaded = FT_Load_Char(face, g->ch, FT_LOAD_DEFAULT) == 0;
    // A glyph whose cell could never lie inside the texture stays out before it is rendered: the
    // render (a distance field most of all) of a face's giant glyph took seconds on every ask, and
    // cells grown past the texture left no cell for any other glyph of the font.
    if (loaded) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const auto ceil = [](FT_Pos v) { return (int64_t(v) + 63) >> 6; };  // any 26.6 value, in 64 bits
        const int64_t grow = sdf ? 2 * int64_t(spread) : 0;
        const int64_t top = std::max<int64_t>(0, ceil(face->size->metrics.ascender - m.horiBearingY));
        const int64_t right = ceil(m.width) + grow + 2 * kPadX;
        const int64_t bottom = top + ceil(m.height) + grow + 2 * kPadY;
        if (right > textureWidth || bottom > textureHeight) {
            Console_Printf("ERROR: Font cache too small for font glyph - cache size is %dx%d, glyph bounds are %d,%d to %lld,%lld\n",
                           textureWidth, textureHeight, 0, 0, static_cast<long long>(right), static_cast<long long>(bottom));
            g->x = g->y = kGlyphNotCached;
            return nullptr;
        }
    }
    bool rendered = loaded && FT_Render_Glyph(face->glyph, antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    if (rendered && sdf) {
        FreeType_UseSpread(spread);
        rendered = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) == 0;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int top = rendered ? std::max(0, FreeType_Ceil(face->size->metrics.ascender - slot->metrics.horiBearingY)) : 0;
    if (rendered && (int(bitmap.width) > cellWidth || top + int(bitmap.rows) > cellHeight)) {
        cellWidth = std::max(cellWidth, int(bitmap.width));
        cellHeight = std::max(cellHeight, top + int(bitmap.rows));
        Rebuild();
    }
    if (!head) return nullptr;

    CacheSlot* s = tail;
    MoveToHead(s);
    if (s->glyph >= 0) {
        if (s->frame == frame) VertexBuilder_Flush();  // queued quads still sample this cell
        FontGlyph* old = (*glyphs)[size_t(s->glyph)];
        old->x = old->y = kGlyphNotCached;
        slotOf[size_t(s->glyph)] = nullptr;
    }
    s->glyph = index;
    slotOf[size_t(index)] = s;
    g->x = uint16_t(s->x);
    g->y = uint16_t(s->y);

    const int left = s->x - kPadX, cellTop = s->y - kPadY;
    const int right = left + cellWidth + 2 * kPadX, bottom = cellTop + cellHeight + 2 * kPadY;
    if (left < 0 || cellTop < 0 || right > textureWidth || bottom > textureHeight) {
        Console_Printf("ERROR: Font cache too small for font glyph - cache size is %dx%d, glyph bounds are %d,%d to %d,%d\n",
                       textureWidth, textureHeight, left, cellTop, right, bottom);
        g->x = g->y = kGlyphNotCached;
        s->glyph = -1;
        slotOf[size_t(index)] = nullptr;
        return nullptr;
    }
    Fill(left, cellTop, right - left, bottom - cellTop);
    GRTexture* t = TextureOf(textureId);
    if (rendered) {
        g->w = Glyph_ClampU16(bitmap.width);
        g->h = Glyph_ClampU16(int64_t(top) + bitmap.rows);
        g->shift = Glyph_ClampI16(FreeType_Ceil(slot->metrics.horiAdvance));
        g->offset = Glyph_ClampI16(FreeType_Ceil(slot->metrics.horiBearingX));
        const int rows = std::min(int(bitmap.rows), cellHeight - top);
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO, grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        for (int r = 0; t && t->cpu && (mono || grey) && r < rows; ++r) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(r) * bitmap.pitch;
            uint8_t* dst = t->cpu + (size_t(s->y + top + r) * size_t(t->width) + size_t(s->x)) * 4;
            for (int c = 0; c < int(bitmap.width); ++c) {
                const uint8_t alpha = mono ? ((src[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0) : src[c];
                const uint32_t texel = kGlyphCacheClearTexel | (uint32_t(alpha) << 24);
                std::memcpy(dst + size_t(c) * 4, &texel, 4);
            }
        }
    }
    GR_D3D_UploadRectFromCopy(t, left, cellTop, right - left, bottom - cellTop);
    s->frame = frame;
    return s;
}
