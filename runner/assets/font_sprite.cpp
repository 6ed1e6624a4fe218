// A sprite font: glyph j is frame j of the sprite (its width field holds the frame index).
#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"
#include "runner/assets/font.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/gfx/texture_table.h"

namespace {

// The frame's visible columns: the texture-page entry's crop, else the frame's box.
void VisibleColumns(const CSprite& sprite, int32_t frame, float* left, float* right) {
    // A frame past the page entries, or with a null entry, yields 0 to 0, so a proportional glyph
    // advances by the separation alone.
    if (sprite.tpes && sprite.spriteType != SPRITE_TYPE_VECTOR) {
        const TexturePageEntry* e = frame < sprite.numTPEs ? sprite.tpes[frame] : nullptr;
        *left = e ? float(e->x_offset) : 0;
        *right = e ? float(e->x_offset + e->crop_width) : 0;
        return;
    }
    // The frame rectangle arrives as a float array that this function must free; elements 0 and 2
    // are its left and right edges.
    const std::unique_ptr<float[]> rect(sprite.GetFrameRect(frame));
    *left = rect[0];
    *right = rect[2];
}

}  // namespace

CFontVH::CFontVH(int32_t sprite, const char* characterMap, bool proportional, int32_t separation) {
    const CSprite* s = Sprite_Get(sprite);
    if (!s || s->numFrames <= 0) {
        valid = false;
        return;
    }
    spriteIndex = sprite;
    if (s->name) name = s->name;

    // Each code is cut to 16 bits, and characters beyond the frame count are dropped: 3 frames
    // with "ABCDE" keep A, B and C.
    std::vector<uint16_t> codes;
    for (const char* p = characterMap ? characterMap : ""; *p;) codes.push_back(uint16_t(Utf8_GetChar(&p)));
    size_t n = std::min(size_t(s->numFrames), codes.size());
    codes.resize(n);
    const bool appendSpace = std::find(codes.begin(), codes.end(), uint16_t(' ')) == codes.end();
    if (appendSpace) codes.push_back(' ');
    n = codes.size();

    const int16_t fixedShift = Glyph_ClampI16(int64_t(float(s->width) + float(separation)));
    std::vector<std::unique_ptr<uint16_t[]>> records;
    int16_t widest = INT16_MIN;
    for (size_t j = 0; j < n; ++j) {
        auto record = Glyph_Allocate(0);
        FontGlyph* g = Glyph_Of(record);
        g->ch = codes[j];
        g->w = Glyph_ClampU16(int64_t(j));
        g->h = Glyph_ClampU16(s->height);
        g->shift = fixedShift;
        if (j < size_t(s->numFrames) && proportional) {
            float left, right;
            VisibleColumns(*s, int32_t(j), &left, &right);
            // With x_offset 3, crop_width 10 and separation 2, left is 3 and right is 13, giving
            // shift 12 and offset -3, which cancels the blank columns on the left.
            g->shift = Glyph_ClampI16(int64_t(right - left + float(separation)));
            g->offset = Glyph_ClampI16(int64_t(-left));
        }
        // The appended space is left out, because its own shift is set from this maximum
        // afterwards.
        if (!(appendSpace && j + 1 == n)) widest = std::max(widest, g->shift);
        records.push_back(std::move(record));
    }
    // A map without any character has no glyph to measure the space by: it keeps the fixed width.
    if (appendSpace) Glyph_Of(records.back())->shift = widest == INT16_MIN ? fixedShift : widest;
    // Sorting waits until the space, still the last record, has its shift. Frame indices were
    // stored in `w` beforehand, so they survive the reordering, and duplicate characters keep
    // their map order.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return Glyph_Of(a)->ch < Glyph_Of(b)->ch; });
    first = Glyph_Of(records.front())->ch;
    last = first + uint32_t(n);
    lineHeight = s->height;
    SetOwnedGlyphs(std::move(records));
}
