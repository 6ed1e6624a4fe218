// The draw_surface* built-ins: argument readers over the surface drawing. A surface that does not
// exist raises "Trying to use non-existing surface.".
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/surface.h"
#include "runner/shell/room.h"
#include "runner/shell/view_variables.h"

namespace {

// Tint for the variants without a colour argument; those take their alpha from GR_Draw_GetAlpha
// instead of an argument.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char* kNoSurface = "Trying to use non-existing surface.";

// Arguments as floats and colours.
float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
// The signed value keeps its bits, so -1 becomes 0xFFFFFFFF; nothing is masked off here.
uint32_t C(const RValue* args, int argc, int i) { return uint32_t(Arg_GetInt32(args, argc, i)); }

// The surface of argument 0 when it exists, else the error and -1.
int32_t ExistingSurface(const RValue* args, int argc) {
    // The read lets an invalid reference through, leaving GR_Surface_Exists to decide and this
    // file's own error text to be raised.
    const int32_t id = Arg_GetRefValidated(args, argc, 0, kRefTypeSurface, nullptr, {.allowInvalid = true});
    if (GR_Surface_Exists(id)) return id;
    Error_RaiseText(kNoSurface);
    // Callers test for id >= 0, so -1 skips their draw if the raise returns, while surface 0 still
    // counts as valid.
    return -1;
}

// The surface built-ins draw surfaces as sprites draw frames; a missing surface is an error.
BUILTIN_HANDLER(F_DrawSurface) {
    const int32_t id = ExistingSurface(args, argc);
    if (id >= 0) GR_Surface_DrawSimple(id, F(args, argc, 1), F(args, argc, 2));
}
BUILTIN_HANDLER(F_DrawSurfaceExt) {
    const int32_t id = ExistingSurface(args, argc);
    if (id >= 0)
        GR_Surface_DrawExt(id, F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4), F(args, argc, 5),
                           C(args, argc, 6), F(args, argc, 7));
}
// Shared by the plain and ext built-ins. Arguments 1 to 4 are read the same way for both; 5
// (colour) and 6 (alpha) are read only when ext is true.
void Stretched(const RValue* args, int argc, bool ext) {
    const int32_t id = ExistingSurface(args, argc);
    if (id >= 0)
        GR_Surface_DrawStretched(id, F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                                 ext ? C(args, argc, 5) : kWhite, ext ? F(args, argc, 6) : GR_Draw_GetAlpha());
}
BUILTIN_HANDLER(F_DrawSurfaceStretched) { Stretched(args, argc, false); }
BUILTIN_HANDLER(F_DrawSurfaceStretchedExt) { Stretched(args, argc, true); }
// The part drawing says itself whether the surface was there.
void Part(const RValue* args, int argc, bool ext) {
    // Unlike the other helpers, this makes no existence check first: the id goes straight to the
    // draw call, whose false result raises the error. The other arguments are therefore read even
    // for a missing surface.
    const int32_t id = Arg_GetRefValidated(args, argc, 0, kRefTypeSurface, nullptr, {.allowInvalid = true});
    // Without ext, arguments 7 to 10 are not read: both scales are 1, the tint is white and the
    // alpha is the current draw alpha.
    if (!GR_Surface_DrawPart(id, F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                             F(args, argc, 5), F(args, argc, 6), ext ? F(args, argc, 7) : 1, ext ? F(args, argc, 8) : 1,
                             ext ? C(args, argc, 9) : kWhite, ext ? F(args, argc, 10) : GR_Draw_GetAlpha()))
        Error_RaiseText(kNoSurface);
}
BUILTIN_HANDLER(F_DrawSurfacePart) { Part(args, argc, false); }
BUILTIN_HANDLER(F_DrawSurfacePartExt) { Part(args, argc, true); }
// Arguments 10 to 13 are four separate colours and 14 is the alpha, so nothing falls back to the
// draw state here.
BUILTIN_HANDLER(F_DrawSurfaceGeneral) {
    const int32_t id = ExistingSurface(args, argc);
    if (id >= 0)
        GR_Surface_DrawGeneral(id, F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                               F(args, argc, 5), F(args, argc, 6), F(args, argc, 7), F(args, argc, 8), F(args, argc, 9),
                               C(args, argc, 10), C(args, argc, 11), C(args, argc, 12), C(args, argc, 13),
                               F(args, argc, 14));
}
// The surface repeated over the whole room from (x, y); nothing outside a room.
void Tiled(const RValue* args, int argc, bool ext) {
    // Tested before the surface, so outside a room even a missing surface raises no error.
    if (!Room_Current()) return;
    const int32_t id = ExistingSurface(args, argc);
    if (id < 0) return;
    int width = 0, height = 0;
    // The room size bounds the tiling: a room of 640 by 480 passes 0, 0, 640, 480, whatever x and
    // y the script gave.
    Room_GetCurrentSize(&width, &height);
    GR_Surface_DrawTiled(id, F(args, argc, 1), F(args, argc, 2), ext ? F(args, argc, 3) : 1, ext ? F(args, argc, 4) : 1,
                         true, true, 0, 0, float(width), float(height), ext ? C(args, argc, 5) : kWhite,
                         ext ? F(args, argc, 6) : GR_Draw_GetAlpha());
}
BUILTIN_HANDLER(F_DrawSurfaceTiled) { Tiled(args, argc, false); }
BUILTIN_HANDLER(F_DrawSurfaceTiledExt) { Tiled(args, argc, true); }

}  // namespace

// Handlers are attached by script name. The two names of a stretched, part or tiled pair reach one
// helper and differ only in its ext flag, so changing a helper changes both built-ins.
void SurfaceDraw_FillRows() {
    Builtin_ReplaceHandler("draw_surface", F_DrawSurface);
    Builtin_ReplaceHandler("draw_surface_ext", F_DrawSurfaceExt);
    Builtin_ReplaceHandler("draw_surface_stretched", F_DrawSurfaceStretched);
    Builtin_ReplaceHandler("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt);
    Builtin_ReplaceHandler("draw_surface_part", F_DrawSurfacePart);
    Builtin_ReplaceHandler("draw_surface_part_ext", F_DrawSurfacePartExt);
    Builtin_ReplaceHandler("draw_surface_general", F_DrawSurfaceGeneral);
    Builtin_ReplaceHandler("draw_surface_tiled", F_DrawSurfaceTiled);
    Builtin_ReplaceHandler("draw_surface_tiled_ext", F_DrawSurfaceTiledExt);
}
