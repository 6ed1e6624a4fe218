// A FreeType font: the face from the file's bytes, one glyph record per face character below
// U+10000 (plus a leading space record), and a cache texture sized from the face's metrics.
#include <algorithm>
#include <cstring>

#include "runner/assets/assets_state.h"
#include "runner/assets/font.h"
#include "runner/assets/font_file_search.h"
#include "runner/assets/glyph_cache.h"
#include "runner/core/base/console.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/font_texture_page_size.h"

namespace {

// The pairs {c2, amount} for every face character c2 in first..last kerned before `right`.
std::vector<KerningPair> KerningBefore(FT_Face face, FT_UInt right, uint32_t first, uint32_t last) {
    std::vector<KerningPair> pairs;
    pairs.reserve(128);
    for (uint32_t c2 = first; c2 <= last; ++c2) {
        const FT_UInt left = FT_Get_Char_Index(face, c2);
        if (left == 0) continue;
        FT_Vector delta{};
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) == 0 && delta.x != 0)
            pairs.push_back({uint16_t(c2), Glyph_ClampI16(FreeType_Ceil(delta.x))});
    }
    return pairs;
}

// A glyph record of the code with its kerning pairs after it.
std::unique_ptr<uint16_t[]> Record(uint16_t code, const std::vector<KerningPair>& kerning) {
    auto record = Glyph_Allocate(uint16_t(kerning.size()));
    Glyph_Of(record)->ch = code;
    if (!kerning.empty()) std::memcpy(record.get() + 8, kerning.data(), kerning.size() * sizeof(KerningPair));
    return record;
}

}  // namespace

// font_add_enable_aa: read by fonts made afterwards.
void Font_SetAddAntiAlias(bool on) { Assets_State().freeType.addAntiAlias = on; }
bool Font_AddAntiAlias() { return Assets_State().freeType.addAntiAlias; }

CFontVH::CFontVH(const char* file, float fontSize, bool isBold, bool isItalic, int32_t firstChar, int32_t lastChar) {
    name = file ? file : "";
    size = fontSize;
    bold = isBold;
    italic = isItalic;
    first = uint32_t(std::max(firstChar, 0));
    last = uint32_t(std::clamp(lastChar, 0, 255));
    antiAlias = Assets_State().freeType.addAntiAlias ? 3 : 0;
    LoadFreeType();
}

// The face reads from the file's bytes kept with the font; it is sized at 96 dpi with the Unicode
// character map. Glyph records are made for every character (below U+10000) the face has, with
// their metrics; their images render on first draw into the cache.
void CFontVH::LoadFreeType() {
    std::optional<std::vector<uint8_t>> bytes = Font_LoadFile(name.c_str());
    if (!bytes) {
        Console_Printf("FreeType :: unable to find font file %s\n", name.c_str());
        valid = false;
        return;
    }
    fileBytes = std::move(*bytes);
    FT_Error e = FreeType_Library() ? FT_New_Memory_Face(FreeType_Library(), fileBytes.data(), FT_Long(fileBytes.size()), 0, &face)
                                    : FT_Err_Invalid_Library_Handle;
    if (e != 0) {
        Console_Printf("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), e, name.c_str());
        face = nullptr;
        valid = false;
        return;
    }
    if ((e = FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f), 96, 96)) != 0) {
        Console_Printf("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), e);
        valid = false;
        return;
    }
    if ((e = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0) {
        Console_Printf("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", unsigned(e), e);
        valid = false;
        return;
    }

    std::vector<std::unique_ptr<uint16_t[]>> records;
    records.push_back(Record(' ', {}));
    if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0)
        Glyph_Of(records[0])->shift = Glyph_ClampI16(FreeType_Ceil(face->glyph->metrics.horiAdvance));
    const bool kerning = FT_HAS_KERNING(face);
    const FT_Pos ascender = face->size->metrics.ascender;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) {
        if (c >= 0x10000) continue;
        const bool kerned = kerning && c >= first && c <= last;
        auto record = Record(uint16_t(c), kerned ? KerningBefore(face, index, first, last) : std::vector<KerningPair>{});
        FontGlyph* g = Glyph_Of(record);
        g->x = g->y = kGlyphNotCached;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            g->w = Glyph_ClampU16(FreeType_Ceil(m.width));
            g->h = Glyph_ClampU16(FreeType_Ceil(ascender + m.height - m.horiBearingY));
            g->shift = Glyph_ClampI16(FreeType_Ceil(m.horiAdvance));
            g->offset = Glyph_ClampI16(FreeType_Ceil(m.horiBearingX));
        }
        records.push_back(std::move(record));
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return Glyph_Of(a)->ch < Glyph_Of(b)->ch; });
    SetOwnedGlyphs(std::move(records));
    lineHeight = FreeType_Ceil(face->size->metrics.height);

    const int s = GlyphCache_TextureSize(Font_TexturePageSize(), FreeType_Ceil(face->size->metrics.max_advance),
                                         lineHeight, int64_t(glyphs.size()));
    std::vector<uint32_t> clear(size_t(s) * size_t(s), kGlyphCacheClearTexel);
    cacheTexture = s > 0 ? GR_Texture_CreateFromPixels(s, s, clear.data(), int(clear.size() * 4), 6) : -1;
    cacheMissing = cacheTexture < 0;
    cache = std::make_unique<GlyphCache>(face, &glyphs, cacheTexture, s, sdfEnabled, sdfSpread);
}
