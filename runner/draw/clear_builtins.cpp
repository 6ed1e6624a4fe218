// draw_clear*: clears of the bound render targets.
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/draw/draw_handlers.h"
#include "runner/draw/shapes.h"
#include "runner/shell/colour.h"

namespace {
// An argument that is absent or undefined is not cleared.
bool Given(const RValue* args, int argc, int i) { return i < argc && RValue_Kind(&args[i]) != KIND_UNDEFINED; }
}  // namespace

// Setting the top byte makes alpha 255: 0x0000FF becomes 0xFF0000FF. GR_Draw_Clear clears depth
// and stencil along with the colour.
BUILTIN_HANDLER(F_DrawClear) { GR_Draw_Clear(uint32_t(Arg_GetInt32(args, argc, 0)) | 0xFF000000u); }

BUILTIN_HANDLER(F_DrawClearAlpha) {
    GR_Draw_ClearAlpha(uint32_t(Arg_GetInt32(args, argc, 0)), Arg_GetFloat(args, argc, 1));
}

BUILTIN_HANDLER(F_DrawClearDepth) {
    // Any other count raises the error before the clear, so the queued batch is not flushed
    // either.
    if (argc != 1) return Error_RaiseText("draw_clear_depth() - should be passed a single parameter");
    GR_Draw_ClearDepth(Arg_GetFloat(args, argc, 0));
}

BUILTIN_HANDLER(F_DrawClearStencil) {
    if (argc != 1) return Error_RaiseText("draw_clear_stencil() - should be passed a single parameter");
    // The cast keeps the bit pattern, so -1 arrives as 0xFFFFFFFF.
    GR_Draw_ClearStencil(uint32_t(Arg_GetInt32(args, argc, 0)));
}

BUILTIN_HANDLER(F_DrawClearExt) {
    const bool colour = Given(args, argc, 0), alpha = Given(args, argc, 1);
    // Colour and alpha come as a pair or not at all: (undefined, undefined, 0.5) passes both
    // checks and clears depth alone.
    if (colour && !alpha)
        return Error_RaiseText("draw_clear_ext() - argument alpha must be specified if argument col is not undefined");
    if (alpha && !colour)
        return Error_RaiseText("draw_clear_ext() - argument col must be specified if argument alpha is not undefined");
    const bool depth = Given(args, argc, 2), stencil = Given(args, argc, 3);
    const uint32_t word =
        colour ? uint32_t(Arg_GetInt32(args, argc, 0)) | Colour_AlphaToByte(Arg_GetFloat(args, argc, 1)) << 24 : 0;
    // Arguments not given are not converted; 1.0 and 0 only fill fields whose flag is off. With
    // nothing given the flags are 0, yet the batch is still flushed.
    GR_Draw_ClearExt({.clearColour = colour,
                      .colour = word,
                      .clearDepth = depth,
                      .depth = depth ? Arg_GetFloat(args, argc, 2) : 1.0f,
                      .clearStencil = stencil,
                      .stencil = stencil ? uint32_t(Arg_GetInt32(args, argc, 3)) : 0});
}
