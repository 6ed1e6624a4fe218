// The shape built-ins: each reads its arguments in order and hands them to one shape routine.
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/paths/path_table.h"
#include "runner/draw/draw_handlers.h"
#include "runner/draw/shapes.h"
#include "runner/shell/colour.h"

namespace {
// Readers of argument i: a coordinate or size, a colour, a flag.
struct Args {
    // Borrowed from the handler's own parameters, so an Args must not outlive the call.
    const RValue* args;
    int argc;
    float F(int i) const { return Arg_GetFloat(args, argc, i); }
    uint32_t C(int i) const { return uint32_t(Arg_GetInt32(args, argc, i)); }
    bool B(int i) const { return Arg_GetBool(args, argc, i); }
};
// Both corner radii for the variants whose scripts pass none; the Ext variants take them from
// arguments 4 and 5.
constexpr float kRoundRectRadius = 10;
}  // namespace

BUILTIN_HANDLER(F_DrawPoint) {
    const Args a{args, argc};
    GR_Draw_Point(a.F(0), a.F(1));
}

BUILTIN_HANDLER(F_DrawPointColor) {
    const Args a{args, argc};
    GR_Draw_PointColour(a.F(0), a.F(1), a.C(2));
}

BUILTIN_HANDLER(F_DrawLine) {
    const Args a{args, argc};
    GR_Draw_Line(a.F(0), a.F(1), a.F(2), a.F(3));
}

BUILTIN_HANDLER(F_DrawLineColor) {
    const Args a{args, argc};
    GR_Draw_LineColour(a.F(0), a.F(1), a.F(2), a.F(3), a.C(4), a.C(5));
}

BUILTIN_HANDLER(F_DrawLineWidth) {
    const Args a{args, argc};
    GR_Draw_LineWidth(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4));
}

// The width stays at index 4, as in F_DrawLineWidth, and pushes the two end colours to 5 and 6.
BUILTIN_HANDLER(F_DrawLineWidthColor) {
    const Args a{args, argc};
    GR_Draw_LineWidthColour(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), a.C(5), a.C(6));
}

BUILTIN_HANDLER(F_DrawRectangle) {
    const Args a{args, argc};
    GR_Draw_Rectangle(a.F(0), a.F(1), a.F(2), a.F(3), a.B(4));
}

// One colour for each corner, so the outline flag comes only at index 8.
BUILTIN_HANDLER(F_DrawRectangleColor) {
    const Args a{args, argc};
    GR_Draw_RectangleColour(a.F(0), a.F(1), a.F(2), a.F(3), a.C(4), a.C(5), a.C(6), a.C(7), a.B(8));
}

BUILTIN_HANDLER(F_DrawRoundrect) {
    const Args a{args, argc};
    GR_Draw_RoundRect(a.F(0), a.F(1), a.F(2), a.F(3), kRoundRectRadius, kRoundRectRadius, a.B(4));
}

// Here the outline counts when above 0, not above 0.5.
BUILTIN_HANDLER(F_DrawRoundrectExt) {
    const Args a{args, argc};
    GR_Draw_RoundRect(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), a.F(5), a.F(6) > 0);
}

// Without radius arguments the colours sit at 4 and 5 and the outline at 6, two places earlier
// than in F_DrawRoundrectColorExt.
BUILTIN_HANDLER(F_DrawRoundrectColor) {
    const Args a{args, argc};
    GR_Draw_RoundRectColour(a.F(0), a.F(1), a.F(2), a.F(3), kRoundRectRadius, kRoundRectRadius, a.C(4), a.C(5),
                            a.B(6));
}

BUILTIN_HANDLER(F_DrawRoundrectColorExt) {
    const Args a{args, argc};
    GR_Draw_RoundRectColour(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), a.F(5), a.C(6), a.C(7), a.B(8));
}

BUILTIN_HANDLER(F_DrawCircle) {
    const Args a{args, argc};
    GR_Draw_Circle(a.F(0), a.F(1), a.F(2), a.B(3));
}

// The first colour is the centre's and the second the edge's.
BUILTIN_HANDLER(F_DrawCircleColor) {
    const Args a{args, argc};
    GR_Draw_CircleColour(a.F(0), a.F(1), a.F(2), a.C(3), a.C(4), a.B(5));
}

// Takes two opposite corners of the bounding box, whereas F_DrawCircle takes a centre and a
// radius.
BUILTIN_HANDLER(F_DrawEllipse) {
    const Args a{args, argc};
    GR_Draw_Ellipse(a.F(0), a.F(1), a.F(2), a.F(3), a.B(4));
}

BUILTIN_HANDLER(F_DrawEllipseColor) {
    const Args a{args, argc};
    GR_Draw_EllipseColour(a.F(0), a.F(1), a.F(2), a.F(3), a.C(4), a.C(5), a.B(6));
}

BUILTIN_HANDLER(F_DrawArrow) {
    const Args a{args, argc};
    GR_Draw_Arrow(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4));
}

// The flag at index 4 selects the raised look; it is not an outline flag as in F_DrawRectangle.
BUILTIN_HANDLER(F_DrawButton) {
    const Args a{args, argc};
    GR_Draw_Button(a.F(0), a.F(1), a.F(2), a.F(3), a.B(4));
}

// The mid colour is halfway between the min and max colours.
BUILTIN_HANDLER(F_DrawHealthbar) {
    const Args a{args, argc};
    // Read ahead of the call because both also feed the mid colour: channel values 0 and 200 give
    // 100.
    const uint32_t min = a.C(6), max = a.C(7);
    GR_Draw_Healthbar(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), a.C(5), min, Colour_Merge(min, max, 0.5), max,
                      Arg_GetInt32(args, argc, 8), a.B(9), a.B(10));
}

BUILTIN_HANDLER(F_DrawPath) {
    const Args a{args, argc};
    const CPath* path = Path_Get(Arg_GetInt32(args, argc, 0));
    // The lookup result must be tested before use, since an unknown index yields null; the handler
    // then raises the error and draws nothing.
    if (!path) return Error_RaiseText("Trying to drawn non-existing path.");
    // An absolute path ignores the script's x and y and is drawn at its own coordinates. Otherwise
    // its start is moved onto them: a path starting at (100, 50) drawn at (20, 30) shifts by (-80,
    // -20).
    if (a.B(3)) path->Draw(0, 0, true);
    else path->Draw(a.F(1), a.F(2), false);
}
