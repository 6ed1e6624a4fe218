#pragma once
// The asset chunks' lines of `gamedata dump`: sprites, sounds, audio groups and texture groups by
// index and name (sprites with frames, size and origin), and the fonts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

// Appends the chunk's asset lines to `out`; false when the chunk is not an asset chunk.
bool GameData_DumpAssetChunk(const GameDataFile& file, const GameDataChunk& chunk, std::string& out);

// A font record as the dump shows it: its glyph codes in record order.
struct FontSummary {
    std::string name;
    float size = 0;
    int32_t sdfSpread = 0;
    std::vector<uint16_t> codes;
};
// The FONT chunk's fonts by index (empty slots stay empty), in the layout of `formatVersion`.
// Throws GameDataError for a record outside the file.
std::vector<std::optional<FontSummary>> GameData_ReadFontSummaries(const GameDataFile& file, const GameDataChunk& chunk,
                                                                   uint32_t formatVersion);
// "  [i] "name" size S, G glyphs, SDF spread N" (or "no SDF") for each font.
std::string GameData_DumpFonts(const std::vector<std::optional<FontSummary>>& fonts);
