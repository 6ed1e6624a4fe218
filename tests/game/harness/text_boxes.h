#pragma once
// The box each draw_text* call covers, measured as the runner lays the text out (the current font's
// line widths and heights, the call's scales, separation and wrap width, the current alignment), in
// room units: what the look tests hold against the plates, buttons and window the text belongs to.
#include <string>
#include <vector>

struct RValue;

namespace kitchen {

struct TextBox {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
    double lineHeight = 0;  // one line's height at the call's y scale
};

// While on, the harness records every text a draw_text* built-in draws on screen with its box.
void TextBox_Record(bool on);
bool TextBox_Recording();
// The box of a call of the built-in `name` with its arguments; false for a call that is not a text
// drawn on screen (another built-in, an empty or blank text, alpha 0).
bool TextBox_Measure(const char* name, int argc, const RValue* args, TextBox* box);
// "text-box LEFT TOP RIGHT BOTTOM LINE \"TEXT\"" and back.
std::string TextBox_Line(const TextBox& box);
bool TextBox_Parse(const std::string& line, TextBox* box);

}  // namespace kitchen
