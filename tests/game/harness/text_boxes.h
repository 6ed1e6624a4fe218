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
    // The unturned box about the call's (x, y): from (u0, v0), width by height, turned by angle
    // (degrees, counter-clockwise) about (x, y).
    double x = 0, y = 0, angle = 0, u0 = 0, v0 = 0, width = 0, height = 0;
};

// While on, the harness records every text a draw_text* built-in draws on screen with its box, and
// every sprite drawn (sprite_boxes.h).
void TextBox_Record(bool on);
bool TextBox_Recording();
// The box of a call of the built-in `name` with its arguments; false for a call that is not a text
// drawn on screen (another built-in, an empty or blank text, alpha 0).
bool TextBox_Measure(const char* name, int argc, const RValue* args, TextBox* box);
// "text-box LEFT TOP RIGHT BOTTOM LINE X Y ANGLE U0 V0 WIDTH HEIGHT \"TEXT\"" and back.
std::string TextBox_Line(const TextBox& box);
bool TextBox_Parse(const std::string& line, TextBox* box);
// The room point at (u, v) of the text's unturned box.
void TextBox_Point(const TextBox& box, double u, double v, double* x, double* y);

}  // namespace kitchen
