/*
 * Writes the font chunk: the offset list, then for each present font its fixed fields, a table of
 * glyph offsets and the glyph records. Offsets go out as labels and are bound when their records
 * are reached. The field order must match what the readers expect for the format version.
 */
#include "tools/gamedata/font_writers.h"

#include <stdexcept>
#include <string>

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/record_writers.h"
#include "tools/gamedata/texture_writers.h"

namespace {

void WriteGlyph(ChunkBuilder& out, const GlyphWrite& g) {
    // The pair count is stored in 16 bits, so a longer list would be cut short silently.
    if (g.kerning.size() > 0xFFFF) throw std::length_error("glyph " + std::to_string(g.ch) + " has too many kerning pairs");
    out.U16(g.ch);
    out.U16(g.x);
    out.U16(g.y);
    out.U16(g.w);
    out.U16(g.h);
    out.I16(g.shift);
    out.I16(g.offset);
    out.U16(uint16_t(g.kerning.size()));
    for (const auto& [other, amount] : g.kerning) {
        out.U16(other);
        out.I16(amount);
    }
}

}  // namespace

void GameData_WriteFonts(ChunkBuilder& out, const std::vector<std::optional<FontWrite>>& fonts, size_t tpeCount,
                         uint32_t formatVersion) {
    const bool newLayout = formatVersion >= 17;
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, fonts);
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (!fonts[i]) continue;
        const FontWrite& f = *fonts[i];
        out.Align(4);
        out.Bind(labels[i]);
        out.String(f.name);
        out.String(f.face);
        // The older layout holds a whole number, so a size of 12.5 is written as 12.
        if (newLayout)
            out.F32(f.size);
        else
            out.I32(int32_t(f.size));
        out.U32(f.bold);
        out.U32(f.italic);
        // First 32 with antiAlias 1 gives 0x02000020.
        out.U32((f.first & 0xFFFF) | (uint32_t(uint8_t(f.antiAlias + 1)) << 24));
        out.U32(f.last);
        if (f.tpe < 0) {
            out.U32(0);
        } else {
            if (size_t(f.tpe) >= tpeCount) throw std::out_of_range("font entry " + std::to_string(f.tpe) + " is not in TPAG");
            out.RefChunk(GameData_Tag("TPAG"), GameData_TpePosition(tpeCount, size_t(f.tpe)));
        }
        out.F32(f.xScale);
        out.F32(f.yScale);
        // These 16 bytes move the glyph count from 40 to 56 within the record.
        if (newLayout)
            for (int32_t v : {f.ascenderOffset, f.ascender, f.sdfSpread, f.lineHeight}) out.I32(v);
        out.U32(uint32_t(f.glyphs.size()));
        std::vector<ChunkBuilder::Label> glyphs;
        // The whole table precedes the first glyph, so each label is created and referenced before
        // it has a position.
        for (size_t k = 0; k < f.glyphs.size(); ++k) out.Ref(glyphs.emplace_back(out.NewLabel()));
        for (size_t k = 0; k < f.glyphs.size(); ++k) {
            out.Align(4);
            out.Bind(glyphs[k]);
            WriteGlyph(out, f.glyphs[k]);
        }
    }
}
