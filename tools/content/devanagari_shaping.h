#pragma once
// Hindi lines as the game draws them: the text drawer puts each code point's glyph at the pen without
// shaping, so each Devanagari run is shaped here with HarfBuzz (vowel signs reordered, conjuncts
// joined, marks placed) and stored as its glyphs, each under a private-use code point that the font
// build renders from the same face with the shaped advance and offsets.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// One shaped glyph at the font's pixel size: the face's glyph index, the pen's advance after it and
// where it sits from the pen (x right, y up), in whole pixels.
struct ShapedGlyph {
    uint32_t index = 0;
    int32_t advance = 0, xOffset = 0, yOffset = 0;
    bool operator==(const ShapedGlyph& o) const {
        return std::tie(index, advance, xOffset, yOffset) == std::tie(o.index, o.advance, o.xOffset, o.yOffset);
    }
};

// Shaped glyph k is stored as code point kShapedFirst + k.
inline constexpr uint32_t kShapedFirst = 0xE000, kShapedLast = 0xF8FF;

// A face at a font's size (points at 96 dpi, as the font build renders it), with hinted advances so
// every advance is a whole pixel as the drawer moves its pen.
class DevanagariShaper {
public:
    // Throws std::runtime_error naming the file when FreeType refuses the face.
    DevanagariShaper(const std::string& faceFile, int faceIndex, float size);
    ~DevanagariShaper();
    DevanagariShaper(const DevanagariShaper&) = delete;
    DevanagariShaper& operator=(const DevanagariShaper&) = delete;
    // The glyphs of one run, in drawing order.
    std::vector<ShapedGlyph> Shape(const std::u32string& run) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Code points shaped as one run: the Devanagari blocks and the joiners between their letters.
bool Devanagari_InRun(uint32_t c);
// `logical` (UTF-8, reading order) with each Devanagari run replaced by the codes of its glyphs,
// numbered in `table` (a glyph not yet there is appended); everything else, "{n}" too, stays.
// Throws std::runtime_error on text that is not UTF-8 or when the private-use codes run out.
std::string Devanagari_DrawingText(const DevanagariShaper& shaper, const std::string& logical,
                                   std::vector<ShapedGlyph>& table);
// The runs and the other code points of `logical` in order: a run is one entry with `run` set.
struct TextPiece {
    std::u32string text;
    bool run = false;
};
std::vector<TextPiece> Devanagari_Pieces(const std::string& logical);
