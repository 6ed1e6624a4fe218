/*
 * Measures the box a text-drawing call covers and turns it into a record line and back.
 * TextBox_Measure finds the call's argument layout in a table, asks the runner's layout for the
 * size and turns the box about the call's point. It reads the current font, alignment and alpha,
 * so it has to run while the draw state is still that of the call. TextBox_Point repeats the same
 * turn for a single point of a measured or parsed box. The recording switch is only kept here;
 * callers must ask for it themselves.
 */
#include "tests/game/harness/text_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/core/builtin_args.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/text_layout.h"

namespace kitchen {

namespace {
// The argument layout of each form: where x, y and the text are (always 0..2), whether separation
// and width follow, whether scales follow, and where the colour forms' alpha is.
struct Form {
    const char* name;
    bool ext, transformed;
    int alpha;  // -1: the draw alpha
};
// The alpha index is the sum of what comes before it: 3 first arguments, 2 for ext, 3 for
// transformed and 4 colours. That gives 7, 9, 10 and 12.
constexpr Form kForms[] = {
    {"draw_text", false, false, -1},
    {"draw_text_color", false, false, 7},
    {"draw_text_colour", false, false, 7},
    {"draw_text_ext", true, false, -1},
    {"draw_text_ext_color", true, false, 9},
    {"draw_text_ext_colour", true, false, 9},
    {"draw_text_transformed", false, true, -1},
    {"draw_text_transformed_color", false, true, 10},
    {"draw_text_transformed_colour", false, true, 10},
    {"draw_text_ext_transformed", true, true, -1},
    {"draw_text_ext_transformed_color", true, true, 12},
    {"draw_text_ext_transformed_colour", true, true, 12},
};
bool g_recording = false;
}  // namespace

void TextBox_Record(bool on) { g_recording = on; }
bool TextBox_Recording() { return g_recording; }

// box is written only when the call counts as a text on screen; each false return leaves it
// untouched.
bool TextBox_Measure(const char* name, int argc, const RValue* args, TextBox* box) {
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (!std::strcmp(f.name, name)) form = &f;
    if (!form || argc < 3) return false;
    const char* text = Arg_GetString(args, argc, 2);
    // The run of blanks at the start is as long as the text itself when nothing else is in it,
    // which also covers the empty text (0 == 0).
    if (!text || std::strspn(text, " \t\n") == std::strlen(text)) return false;
    const double alpha = form->alpha < 0 ? GR_Draw_GetAlpha() : Arg_GetReal(args, argc, form->alpha);
    if (!(alpha > 0)) return false;
    // Index of the first scale argument: 3, or 5 when separation and width come before it.
    int next = 3;
    int32_t sep = -1, width = -1;
    if (form->ext) sep = Arg_GetInt32(args, argc, 3), width = Arg_GetInt32(args, argc, 4), next = 5;
    double xs = 1, ys = 1, angle = 0;
    if (form->transformed) {
        xs = std::fabs(Arg_GetReal(args, argc, next)), ys = std::fabs(Arg_GetReal(args, argc, next + 1));
        angle = Arg_GetReal(args, argc, next + 2) * 3.14159265358979 / 180;
    }
    // Separation and wrap width go to the layout unscaled and the result is scaled, so the scale
    // does not change where lines break.
    const double w = GR_Text_Width(text, sep, width) * xs, h = GR_Text_Height(text, sep, width) * ys;
    const double x = Arg_GetReal(args, argc, 0), y = Arg_GetReal(args, argc, 1);
    // Alignment moves the box against the call's point: a text of 100 by 20 with both alignments 1
    // starts at (-50, -10), with both 2 at (-100, -20).
    const int halign = GR_Text_GetHAlign(), valign = GR_Text_GetVAlign();
    // The box about (x, y) before the turn, then its turned corners' bounds: as the runner turns a
    // line, along (cos, -sin) and down the lines along (sin, cos).
    const double u0 = halign == 1 ? -w / 2 : halign == 2 ? -w : 0, v0 = valign == 1 ? -h / 2 : valign == 2 ? -h : 0;
    const double c = std::cos(angle), s = std::sin(angle);
    box->text = text;
    // The angle is stored in degrees; TextBox_Point turns it back into radians.
    box->x = x, box->y = y, box->angle = angle * 180 / 3.14159265358979;
    box->u0 = u0, box->v0 = v0, box->width = w, box->height = h;
    box->left = box->top = 1e300, box->right = box->bottom = -1e300;
    for (const double u : {u0, u0 + w})
        for (const double v : {v0, v0 + h}) {
            const double px = x + u * c + v * s, py = y - u * s + v * c;
            box->left = std::min(box->left, px), box->right = std::max(box->right, px);
            box->top = std::min(box->top, py), box->bottom = std::max(box->bottom, py);
        }
    // The leading lies above and below the letters: only a nearly upright line has it there.
    box->lineHeight = std::fabs(c) > 0.96 ? GR_Text_Height("A", -1, -1) * ys : 0;
    return true;
}

// Only the numbers go through the fixed buffer. The text is appended afterwards, so its length is
// not limited by it, and it stands last, so quotes inside need no escaping.
std::string TextBox_Line(const TextBox& box) {
    char head[320];
    std::snprintf(head, sizeof head, "text-box %.2f %.2f %.2f %.2f %.2f %.3f %.3f %.3f %.3f %.3f %.3f %.3f \"",
                  box.left, box.top, box.right, box.bottom, box.lineHeight, box.x, box.y, box.angle, box.u0, box.v0,
                  box.width, box.height);
    return head + box.text + "\"";
}

bool TextBox_Parse(const std::string& line, TextBox* box) {
    const size_t at = line.find("text-box ");
    if (at == std::string::npos) return false;
    // %n stores how many characters were read and does not count towards the 12. It stays 0 when
    // the opening quote is missing, which the check below refuses.
    int used = 0;
    if (std::sscanf(line.c_str() + at, "text-box %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf \"%n", &box->left,
                    &box->top, &box->right, &box->bottom, &box->lineHeight, &box->x, &box->y, &box->angle, &box->u0,
                    &box->v0, &box->width, &box->height, &used) != 12 ||
        used == 0)
        return false;
    box->text = line.substr(at + size_t(used));
    // Takes off the closing quote, so the line must end with it. Quotes within the text stay.
    if (!box->text.empty()) box->text.pop_back();
    return true;
}

// u and v are measured from the call's point, not from the box's corner: (u0, v0) is the corner
// where the text starts.
void TextBox_Point(const TextBox& box, double u, double v, double* x, double* y) {
    const double a = box.angle * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
    *x = box.x + u * c + v * s, *y = box.y - u * s + v * c;
}

}  // namespace kitchen
