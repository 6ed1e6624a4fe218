// draw_getpixel and draw_getpixel_ext: one pixel of the current target under a room position.
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/draw/draw_handlers.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/texture_readback.h"
#include "runner/shell/window_to_room.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
int Pixel(float v) {
    if (!std::isfinite(v)) return INT32_MIN;  // outside every target: reads as unreadable
    return int(std::clamp(std::round(double(v)), -2147483648.0, 2147483647.0));
}
}  // namespace

// The position goes through the view being drawn into the window; an unreadable pixel is 0.
BUILTIN_HANDLER(F_DrawGetpixelExt) {
    int x = 0, y = 0;
    Window_RoomToWindow(Draw_CurrentView(), Pixel(Arg_GetFloat(args, argc, 0)), Pixel(Arg_GetFloat(args, argc, 1)),
                        &x, &y);
    GR_ReadPixelValue(x, y, result);
}

// Without alpha: a colour word keeps its low 24 bits and an array its first three channels.
BUILTIN_HANDLER(F_DrawGetpixel) {
    F_DrawGetpixelExt(result, self, other, argc, args);
    if (RValue_Kind(result) == KIND_NUMBER) {
        RValue_AssignReal(result, double(uint32_t(result->real) & 0xFFFFFFu));
    } else if (RValue_Kind(result) == KIND_ARRAY && result->arr && result->arr->length > 3) {
        double rgb[3];
        for (int i = 0; i < 3; ++i) rgb[i] = result->arr->elements[i].real;
        RValue_MakeRealArray(result, rgb, 3);
    }
}
