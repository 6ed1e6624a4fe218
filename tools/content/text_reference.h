#pragma once
// Pictures of shaped lines as HarfBuzz shapes them and FreeType draws them, written by the build so a
// test can hold the runner's drawing of the stored glyphs against them.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/gamedata/font_raster.h"

class DevanagariShaper;

// Empty pixels around the line on every side: the line's top-left is at (margin, margin).
inline constexpr int kTextReferenceMargin = 8;

// Draws `logical` (reading order) with the faces at `size` (points at 96 dpi) as the font build places
// them: Devanagari runs shaped by `shaper` (made from the first face at the same size), every other
// code point from the first face that has it. Writes white RGBA with the coverage in alpha as PNG.
void TextReference_Write(const std::vector<FaceSource>& faces, float size, const DevanagariShaper& shaper,
                         const std::string& logical, const std::filesystem::path& file);
