#pragma once
// Lines of scripts whose letters change shape and order as they join (Devanagari and the other
// Indic scripts, Thai, Lao, Tibetan, Myanmar, Khmer) shaped as a text engine of the system shapes
// them: HarfBuzz over a face of the system's fonts that has every character of the line (found
// through fontconfig), and drawn by FreeType from the same face. What a dialog of the desktop would
// show for such a prompt, where a drawer that puts each code point's glyph at the pen shows a string
// of unjoined letters.
#include <cstdint>
#include <string>
#include <vector>

// True when `text` holds a character of a script that needs shaping.
bool ShapedLine_Needs(const std::u32string& text);

struct ShapedFace {
    std::string file;
    int index = 0;
};
// The system face fontconfig offers for every character of `text`; false when none has them all.
bool ShapedLine_FindFace(const std::u32string& text, ShapedFace* face);

// One glyph of a shaped line: the face's glyph index and where its origin sits from the line's start
// on the baseline, in pixels (y down).
struct ShapedGlyph {
    uint32_t index = 0;
    float x = 0, y = 0;
};
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;  // the pen's advance over the whole line
};
// `text` shaped with `face` at `pixels` per em, left to right (HarfBuzz's own direction and script
// guess from the text); false when the face cannot be read.
bool ShapedLine_Shape(const std::u32string& text, const ShapedFace& face, float pixels, ShapedLine* out);

// The line's coverage, one byte a pixel, `width` x `height`, its baseline `baseline` rows down.
struct ShapedBitmap {
    int width = 0, height = 0, baseline = 0;
    std::vector<uint8_t> alpha;
};
bool ShapedLine_Render(const ShapedLine& line, const ShapedFace& face, float pixels, ShapedBitmap* out);
