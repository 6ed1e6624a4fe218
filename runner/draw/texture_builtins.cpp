// The texture_* built-ins: page sizes and entry coordinates of texture handles, loading requests and
// the global load scale. A handle is -1, a texture id or a registered entry handle; the texture
// table answers any other number as an unknown texture.
#include "runner/draw/texture_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/texture_table.h"

namespace {

int64_t HandleArg(const RValue* args, int argc) { return int64_t(Arg_GetNumberOrPointer(args, argc, 0)); }

}  // namespace

BUILTIN_HANDLER(F_TextureGetWidth) { RValue_AssignReal(result, GR_Texture_GetWidth(HandleArg(args, argc))); }
BUILTIN_HANDLER(F_TextureGetHeight) { RValue_AssignReal(result, GR_Texture_GetHeight(HandleArg(args, argc))); }

BUILTIN_HANDLER(F_TextureGetUvs) {
    const TexturePageEntry* e = GR_Texture_TpeFromHandle(HandleArg(args, argc));
    const TexturePage* page = e ? GR_Texture_Fetch(e->texture, {.pendingOk = true, .viaGroup = true}) : nullptr;
    if (!page || page->width <= 0 || page->height <= 0) {
        RValue_MakeRealArray(result, {0, 0, 1, 1, 0, 0, 1, 1});
        return;
    }
    const double w = page->width, h = page->height;
    // An entry without an untrimmed size is not trimmed.
    const double ow = e->original_width > 0 ? e->original_width : e->crop_width;
    const double oh = e->original_height > 0 ? e->original_height : e->crop_height;
    RValue_MakeRealArray(result, {e->x / w, e->y / h, (e->x + e->w) / w, (e->y + e->h) / h, double(e->x_offset),
                                  double(e->y_offset), ow > 0 ? e->crop_width / ow : 1.0,
                                  oh > 0 ? e->crop_height / oh : 1.0});
}

BUILTIN_HANDLER(F_TexturePreload) {
    const int64_t handle = HandleArg(args, argc);
    if (const TexturePageEntry* e = GR_Texture_TpeFromHandle(handle)) GR_Texture_Prefetch(e->texture);
    else if (handle >= 0 && handle < GR_Texture_SlotCount()) GR_Texture_Prefetch(int(handle));
}

BUILTIN_HANDLER(F_TextureSetPriority) { GR_Texture_Touch(HandleArg(args, argc), Arg_GetInt32(args, argc, 1)); }

BUILTIN_HANDLER(F_TextureGlobalScale) {
    const int32_t scale = Arg_GetInt32(args, argc, 0);
    if (scale <= 0 || (scale & (scale - 1)) != 0) {
        Error_RaiseText("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    TextureGlobalScale_Set(scale);
}
