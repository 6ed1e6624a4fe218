#include "runner/assets/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "runner/assets/font_table.h"
#include "runner/assets/glyph_cache.h"
#include "runner/assets/glyph_misses.h"
#include "runner/gfx/presented_frames.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_table.h"

// A binary search: the pairs are sorted by the preceding character.
int FontGlyph::FindKerning(uint16_t preceding) const {
    const KerningPair* pairs = Kerning();
    int low = 0, high = int(kerningCount) - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (pairs[mid].other == preceding) return pairs[mid].amount;
        if (pairs[mid].other < preceding)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return 0;
}

uint16_t Glyph_ClampU16(int64_t value) { return uint16_t(std::clamp<int64_t>(value, 0, 0xFFFF)); }
int16_t Glyph_ClampI16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Eight 16-bit words of glyph, then two per kerning pair.
std::unique_ptr<uint16_t[]> Glyph_Allocate(uint16_t kerningCount) {
    auto record = std::make_unique<uint16_t[]>(8 + size_t(kerningCount) * 2);
    Glyph_Of(record)->kerningCount = kerningCount;
    return record;
}

CFontVH::~CFontVH() { Clear(); }

// The cache texture and FreeType face go first: the glyph records they refer to go after.
void CFontVH::Clear() {
    FreeCacheTexture();
    cache.reset();
    if (face) FT_Done_Face(face);
    face = nullptr;
    fileBytes.clear();
    cacheMissing = false;
    glyphs.clear();
    ownedGlyphs.clear();
    delete ownedTpe;
    ownedTpe = nullptr;
    name.clear();
    tpeOffset = 0;
    size = 12.0f;
    ascenderOffset = ascender = sdfSpread = 0;
    effects = FontEffects{};
    antiAlias = 0;
    first = 32;
    last = 128;
    spriteIndex = -1;
    lineHeight = 0;
    xScale = yScale = 1.0f;
    bold = italic = false;
    valid = true;
    sdfEnabled = false;
}

void CFontVH::SetOwnedGlyphs(std::vector<std::unique_ptr<uint16_t[]>> records) {
    ownedGlyphs = std::move(records);
    glyphs.clear();
    for (const auto& r : ownedGlyphs) glyphs.push_back(Glyph_Of(r));
}

// A binary search over the glyphs, sorted by character code.
int32_t CFontVH::Find(uint32_t code) const {
    int low = 0, high = int(glyphs.size()) - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const uint32_t c = glyphs[size_t(mid)]->ch;
        if (c == code) return mid;
        if (c < code)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

// Drawing counts a missing character once per ask, then falls back to U+25AF. A FreeType glyph
// being drawn is rendered into the cache on first use, and marks its cell used this frame.
FontGlyph* CFontVH::GetGlyph(uint32_t code, bool forDrawing) {
    const int32_t index = Find(code);
    if (index < 0) {
        if (forDrawing) GlyphMisses_Count(Font_NameOf(this), code);
        if (code == kGlyphFallback) return nullptr;
        const int32_t fallback = Find(kGlyphFallback);
        return fallback < 0 ? nullptr : GetGlyph(kGlyphFallback, forDrawing);
    }
    FontGlyph* g = glyphs[size_t(index)];
    if (forDrawing && cache && g->w > 0 && g->h > 0) {
        const int frame = Debug_PresentedFrameCount();
        if (g->x == kGlyphNotCached && g->y == kGlyphNotCached) cache->AddGlyph(index, frame, antiAlias != 0);
        if (CacheSlot* s = cache->SlotOf(index)) s->frame = frame;
    }
    return g;
}

// The pen advance of a character, unscaled; 0 when it has no glyph and no fallback.
int CFontVH::GetAdvance(uint32_t code) {
    const FontGlyph* g = GetGlyph(code, false);
    return g ? g->shift : 0;
}

int CFontVH::LineWidth(const uint32_t* text, int spacing) {
    // Each advance is cut to whole pixels as it is added; a line too long for an int stops at its ends.
    constexpr double kLow = double(INT_MIN), kHigh = double(INT_MAX);
    double sum = 0;
    for (const uint32_t* p = text; p && *p; ++p) {
        if (const FontGlyph* g = GetGlyph(*p, false)) sum = std::trunc(double(float(sum) + float(g->shift) * xScale));
        if (p[1]) sum += spacing;
        if (!(sum > kLow)) sum = kLow;
        if (sum > kHigh) sum = kHigh;
    }
    return int(sum);
}

float Font_RunWidth(CFontVH* font, const uint32_t* text, int n, float spacing) {
    float sum = 0;
    for (int i = 0; font && text && i < n && text[i]; ++i) {
        if (const FontGlyph* g = font->GetGlyph(text[i], false)) sum += float(g->shift) * font->xScale;
        if (i + 1 < n && text[i + 1]) sum += spacing;
    }
    return sum;
}

// Switching distance fields on or off re-renders every cached glyph.
void CFontVH::EnableSDF(bool on) {
    if (!cache) return;
    sdfEnabled = on;
    if (cache->sdf == on) return;
    cache->sdf = on;
    cache->Rebuild();
}

void CFontVH::SetSDFSpread(int spread) {
    if (!cache) return;
    sdfSpread = spread;
    if (cache->spread == spread) return;
    cache->spread = spread;
    if (cache->sdf) cache->Rebuild();
}

TexturePageEntry* CFontVH::GetTexture() const {
    if (ownedTpe) return ownedTpe;
    return tpeOffset ? GR_Texture_GameDataTpe(tpeOffset) : nullptr;
}

// The cache keeps its layout; glyphs render into a texture again once the font has one.
void CFontVH::FreeCacheTexture() {
    if (cacheTexture >= 0) GR_Texture_Free(cacheTexture);
    cacheTexture = -1;
    if (cache) cache->ForgetTexture();
}
