#pragma once
// The in-window form's prompt as it is drawn. The runner's default font holds ASCII only, so a prompt
// it cannot draw whole is drawn in the first of the game's fonts that has every character; the text
// drawer lays glyphs left to right without shaping, so right-to-left runs are joined (Arabic
// presentation forms) and put in drawing order with FriBidi, a line at a time.
#include <cstdint>
#include <string>
#include <vector>

struct DialogPrompt {
    int32_t font = -1;  // -1: the default font
    bool rightToLeft = false;  // the first paragraph reads right to left: its lines sit at the right
    std::vector<std::u32string> lines;  // in drawing order, each fitting the width
};

// Lays `text` (UTF-8, reading order, "\n" between paragraphs) out in lines no wider than `width`
// pixels (a word wider than that is broken between characters). Uses the current text state's face
// lookup; leaves the current font as it was.
DialogPrompt DialogPrompt_Layout(const std::string& text, int width);
