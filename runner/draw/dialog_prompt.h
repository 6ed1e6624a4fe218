#pragma once
// The in-window form's prompt as it is drawn. The runner's default font holds ASCII only, so a prompt
// it cannot draw whole is drawn in the first of the game's fonts that has every character; the text
// drawer lays glyphs left to right without shaping, so right-to-left runs are joined (Arabic
// presentation forms) and put in drawing order with FriBidi, a line at a time. A paragraph of a
// script whose letters change shape and order as they join (Devanagari and its kin) is shaped with
// HarfBuzz over a system face that has its characters, as a desktop dialog shows it
// (platform/text/shaped_line.h); without such a face it is drawn as the other paragraphs are.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/shaped_line.h"

struct DialogPrompt {
    int32_t font = -1;  // -1: the default font
    bool rightToLeft = false;  // the first paragraph reads right to left: its lines sit at the right
    std::vector<std::u32string> lines;  // in drawing order, each fitting the width
    // One per line: the shaped glyphs of a line of a shaped paragraph (in `face` at `pixels` per em),
    // none for a line drawn with the font.
    std::vector<ShapedLine> shaped;
    ShapedFace face;
    float pixels = 0;
};

// Lays `text` (UTF-8, reading order, "\n" between paragraphs) out in lines no wider than `width`
// pixels (a word wider than that is broken between characters; a shaped paragraph breaks between
// words only). Uses the current text state's face lookup; leaves the current font as it was.
// `lineHeight` is the height of the form's lines, which shaped lines are sized to.
DialogPrompt DialogPrompt_Layout(const std::string& text, int width, int lineHeight = 0);
