// make_color_*, color_get_* and merge_color: results are reals.
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/draw/colour_values.h"
#include "runner/draw/draw_handlers.h"
#include "runner/shell/colour.h"

namespace {
int32_t ColourArg(const RValue* args, int argc) { return Arg_GetInt32(args, argc, 0); }
// Hue, saturation and value each convert the whole colour again; nothing is kept between calls.
ColourHSV HsvArg(const RValue* args, int argc) { return Colour_ToHSV(uint32_t(ColourArg(args, argc))); }
}  // namespace

// The channels are summed as they come: (256, 0, 0) gives 256, which color_get_green reads back as
// 1.
BUILTIN_HANDLER(F_MakeColorRgb) {
    RValue_AssignReal(result, Colour_Make(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1),
                                          Arg_GetInt32(args, argc, 2)));
}

BUILTIN_HANDLER(F_MakeColorHsv) {
    // The three floats become a ColourHSV first, the type the HSV getters read, and then a colour
    // word.
    const ColourHSV hsv =
        Colour_MakeHSV(Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1), Arg_GetFloat(args, argc, 2));
    RValue_AssignReal(result, Colour_FromHSV(hsv));
}

// Red sits in the low byte, so for 0x336699 the red, green and blue getters give 153, 102 and 51.
BUILTIN_HANDLER(F_ColorGetRed) { RValue_AssignReal(result, Colour_GetRed(ColourArg(args, argc))); }
BUILTIN_HANDLER(F_ColorGetGreen) { RValue_AssignReal(result, Colour_GetGreen(ColourArg(args, argc))); }
BUILTIN_HANDLER(F_ColorGetBlue) { RValue_AssignReal(result, Colour_GetBlue(ColourArg(args, argc))); }
BUILTIN_HANDLER(F_ColorGetHue) { RValue_AssignReal(result, HsvArg(args, argc).h); }
BUILTIN_HANDLER(F_ColorGetSaturation) { RValue_AssignReal(result, HsvArg(args, argc).s); }
BUILTIN_HANDLER(F_ColorGetValue) { RValue_AssignReal(result, HsvArg(args, argc).v); }

BUILTIN_HANDLER(F_MergeColor) {
    // Both colours are taken as bit patterns; the amount is passed on as given, so any limit on it
    // is Colour_Merge's.
    const uint32_t a = uint32_t(Arg_GetInt32(args, argc, 0)), b = uint32_t(Arg_GetInt32(args, argc, 1));
    RValue_AssignReal(result, Colour_Merge(a, b, Arg_GetFloat(args, argc, 2)));
}
