#pragma once
// Fitting the upgrade descriptions to the shop card: each line is measured in its language's font (the
// fonts.json entry whose `languages` holds the language) as the runner lays it out (advances and
// kerning), against the card's text width W (`text_width` of the card sprite in sprites.json).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/content/devanagari_shaping.h"
#include "tools/gamedata/font_raster.h"

struct UpgradeTable;

// W from folder/sprites.json; throws ManifestError when the card sprite does not give it.
double Upgrade_CardTextWidth(const std::filesystem::path& folder);

// The table's lines' glyphs in its language's font, as the data build renders them (no SDF); lines
// stored as shaped glyphs take theirs from `shaped` (TextTables::Shaped::glyphs).
RasterFont Upgrade_Rasterise(const std::filesystem::path& folder, const UpgradeTable& table,
                             const std::vector<ShapedGlyph>& shaped = {});

// Lays a line out as the runner does (advances and kerning; a code point the font lacks draws
// nothing), calling `place` (may be empty) with each glyph and its pen position; the line's width.
double Upgrade_LayOut(const RasterFont& font, const std::string& line,
                      const std::function<void(const GlyphWrite& glyph, double pen)>& place);

// Widths of every line of a table at factor 1, per entry and line.
std::vector<std::vector<double>> Upgrade_MeasureLines(const std::filesystem::path& folder, const UpgradeTable& table);

// The factor a line of `width` gets: min(1, W / width) rounded down to 0.01.
double Upgrade_Factor(double width, double cardWidth);

// Throws ManifestError naming file, key and line when a line drawn at its factor is wider than W
// (a quoted line at a quoted factor is fixed and not asked).
void Upgrade_CheckFit(const std::filesystem::path& folder, const std::vector<UpgradeTable>& tables);

// `gamedata fit`: writes each table's factors for the lines not quoted (a line that fits writes none);
// returns one report line per table. Tables whose text does not change are not rewritten.
std::string Upgrade_Fit(const std::filesystem::path& folder);
