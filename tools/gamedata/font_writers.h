#pragma once
// Writer of the "FONT" chunk the runner's font table reads: one record per font in the layout of the
// file's format version, each glyph record (16 bytes and its kerning pairs) 4-byte aligned.
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gamedata/chunk_builder.h"

struct GlyphWrite {
    uint16_t ch = 0;
    uint16_t x = 0, y = 0, w = 0, h = 0;
    int16_t shift = 0, offset = 0;
    std::vector<std::pair<uint16_t, int16_t>> kerning;  // preceding character, amount; ascending
};

struct FontWrite {
    const char* name = nullptr;
    const char* face = nullptr;
    float size = 12;
    bool bold = false, italic = false;
    uint32_t first = 32, last = 127;
    int32_t antiAlias = 1;  // written as level + 1 in bits 24-31 of the range word
    int32_t tpe = -1;       // index into the file's "TPAG", -1 for none
    float xScale = 1, yScale = 1;
    int32_t ascenderOffset = 0, ascender = 0, sdfSpread = 0, lineHeight = 0;
    std::vector<GlyphWrite> glyphs;  // ascending codes
};

void GameData_WriteFonts(ChunkBuilder& out, const std::vector<std::optional<FontWrite>>& fonts, size_t tpeCount,
                         uint32_t formatVersion);
