// The FONT record. From format version 17:
//   0 name, 4 face name (string offsets), 8 size (f32, its absolute value), 12 bold, 16 italic,
//   20 range word (bits 0-15 first character, bits 24-31 anti-aliasing level + 1), 24 last character,
//   28 texture-page entry offset (0 none), 32 x scale, 36 y scale (f32), 40 ascender offset,
//   44 ascender, 48 SDF spread, 52 line height (0: the largest glyph height), 56 glyph count,
//   60 glyph record offsets.
// Below 17 the size is an i32, the glyph count sits at 40 and its offsets at 44.
// A glyph record is 16 bytes and its kerning pairs (font_glyph.h).
#include <algorithm>
#include <cmath>

#include "runner/assets/font.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/gfx/gamedata_textures.h"

namespace {

constexpr uint32_t kFirstNewLayoutVersion = 17;

// A glyph's advance (16-bit) times the scale must stay a whole number of pixels an int can hold.
constexpr float kScaleLimit = 65536;

void RequireScale(float value, const char* what) {
    if (!std::isfinite(value) || std::fabs(value) >= kScaleLimit)
        GameData_Fail("Game data: font %s %g is out of range\n", what, double(value));
}

FontGlyph* ReadGlyph(const GameDataFile& file, uint32_t at, GameDataBudget& budget) {
    // The records are used in place, so they must be aligned for their 16-bit fields.
    if (at == 0 || at % 2 != 0) GameData_Fail("Game data: glyph record offset %u is empty or not aligned\n", at);
    file.Require(at, sizeof(FontGlyph), "glyph record");
    const uint16_t pairs = file.U16(at + 14);
    budget.Spend(pairs, "kerning pairs");
    file.RequireArray(uint64_t(at) + sizeof(FontGlyph), pairs, sizeof(KerningPair), "kerning pairs");
    return reinterpret_cast<FontGlyph*>(const_cast<uint8_t*>(file.Data() + at));
}

}  // namespace

const char* CFontVH::LoadFromChunk(const GameDataFile& file, uint32_t at, uint32_t formatVersion) {
    Clear();
    try {
        const bool newLayout = formatVersion >= kFirstNewLayoutVersion;
        file.Require(at, newLayout ? 60 : 44, "font record");
        const char* assetName = file.String(file.U32(at));
        if (const char* face = file.String(file.U32(at + 4))) name = face;
        size = newLayout ? std::fabs(file.F32(at + 8)) : float(file.I32(at + 8));
        bold = file.U32(at + 12) != 0;
        italic = file.U32(at + 16) != 0;
        const uint32_t range = file.U32(at + 20);
        first = range & 0xFFFF;
        if (const uint32_t aa = range >> 24; aa != 0) antiAlias = int32_t(aa) - 1;
        last = file.U32(at + 24);
        if (const uint32_t tpe = file.U32(at + 28); tpe != 0) {
            GameData_ReadTpeAt(file, tpe);
            tpeOffset = tpe;
        }
        xScale = file.F32(at + 32);
        yScale = file.F32(at + 36);
        RequireScale(size, "size");
        RequireScale(xScale, "x scale");
        RequireScale(yScale, "y scale");
        uint32_t listAt = at + 40;
        if (newLayout) {
            ascenderOffset = file.I32(at + 40);
            ascender = file.I32(at + 44);
            sdfSpread = file.I32(at + 48);
            lineHeight = file.I32(at + 52);
            listAt = at + 56;
        }
        sdfEnabled = sdfSpread > 0;
        const std::vector<uint32_t> offsets = file.CountedList(listAt, "glyph list");
        GameDataBudget budget(file);
        budget.Spend(offsets.size(), "glyph records");
        glyphs.reserve(offsets.size());
        int32_t tallest = 0;
        for (uint32_t offset : offsets) {
            FontGlyph* g = ReadGlyph(file, offset, budget);
            glyphs.push_back(g);
            tallest = std::max<int32_t>(tallest, g->h);
        }
        if (lineHeight == 0) lineHeight = tallest;
        return assetName;
    } catch (const GameDataError&) {
        Clear();
        throw;
    }
}
