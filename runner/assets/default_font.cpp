#include "runner/assets/default_font.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "runner/assets/assets_state.h"
#include "runner/assets/default_font_data.h"
#include "runner/assets/font.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/texture_table.h"

// Made on first use: fonts drawn before the game data's are read, and fonts that fail, fall back to it.
CFontVH* DefaultFont() {
    DefaultFontState& state = Assets_State().defaultFont;
    if (state.font) return state.font.get();
    const DefaultFontData& d = DefaultFont_Data();
    auto font = std::make_unique<CFontVH>();
    font->name = d.faceName;
    font->size = d.size;
    font->bold = d.bold;
    font->italic = d.italic;
    font->first = d.rangeWord & 0xFFFF;
    font->antiAlias = int32_t(d.rangeWord >> 24) - 1;
    font->last = d.last;
    std::vector<std::unique_ptr<uint16_t[]>> records;
    int32_t tallest = 0;
    for (int32_t i = 0; i < d.glyphCount; ++i) {
        records.push_back(Glyph_Allocate(0));
        FontGlyph* g = Glyph_Of(records.back());
        const int16_t* v = d.glyphs[i];
        g->ch = uint16_t(v[0]), g->x = uint16_t(v[1]), g->y = uint16_t(v[2]), g->w = uint16_t(v[3]),
        g->h = uint16_t(v[4]), g->shift = v[5], g->offset = v[6];
        tallest = std::max<int32_t>(tallest, g->h);
    }
    font->SetOwnedGlyphs(std::move(records));
    font->lineHeight = tallest;
    // The texture owns and frees its encoded image, so it gets a copy of the compiled-in one.
    auto* png = static_cast<uint8_t*>(VH_ALLOC(d.pngSize));
    std::memcpy(png, d.png, d.pngSize);
    state.texture = GR_Texture_CreateFromImage(png, d.pngSize);
    if (state.texture < 0) VH_FREE(png);
    if (state.texture >= 0) {
        const TexturePage* page = GR_Texture_GetEntry(state.texture);
        const int16_t w = page ? page->width : 0, h = page ? page->height : 0;
        font->ownedTpe = new TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, state.texture};
    }
    state.font = std::move(font);
    return state.font.get();
}

// The font, then its texture (the font's entry refers to it).
void DefaultFont_Free() {
    DefaultFontState& state = Assets_State().defaultFont;
    state.font.reset();
    if (state.texture >= 0) GR_Texture_Free(state.texture);
    state.texture = -1;
}
