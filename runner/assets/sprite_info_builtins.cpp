// sprite_get_uvs and sprite_get_texture: where a sprite's frame lies on its texture page, and the
// frame's texture handle.
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"

namespace {

// Callers still have to test for null after the error has been raised.
const CSprite* InfoSprite(const RValue* args, int argc) {
    const CSprite* s = Sprite_Get(Arg_GetRefIndex(args, argc, 0, kRefTypeSprite, Sprite_Count(), nullptr));
    if (!s) Error_RaiseText("Trying to get texture from non-existing sprite.");
    return s;
}

// subimg truncated to an integer, saturated to the int32 range.
int32_t TruncatedArg(const RValue* args, int argc) {
    const double v = Arg_GetReal(args, argc, 1);
    // NaN fails every comparison, so it would reach the cast below, which is undefined for it; it
    // counts as frame 0.
    if (!(v == v)) return 0;
    // The limits are tested first because casting a double outside the int32 range is undefined.
    // 2.9 gives 2, 1e10 gives 2147483647, and -0.5 gives 0, which callers do not see as negative.
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(v);
}

BUILTIN_HANDLER(F_SpriteGetUvs) {
    int32_t frame = TruncatedArg(args, argc);
    if (frame < 0) {
        const CInstance* inst = Instance_From(self);
        // The image index is floored, so 3.7 reads frame 3; without a calling instance frame 0 is
        // used.
        frame = inst ? int32_t(std::floor(inst->GetImageIndex())) : 0;
    }
    const CSprite* s = InfoSprite(args, argc);
    if (!s) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        Error_RaiseText("sprite_get_uvs: not supported for vector sprites");
        return;
    }
    if (s->tpes && s->numFrames > 0) {
        const int32_t f = s->WrapFrame(frame);
        // The wrapped frame can still lie past the entry list, so it is tested against numTPEs as
        // well.
        const TexturePageEntry* e = f < s->numTPEs ? s->tpes[f] : nullptr;
        const TexturePage* page = e ? GR_Texture_Fetch(e->texture, {}) : nullptr;
        // The size tests guard the divisions below; a page without a usable texture falls through
        // to the default array.
        if (page && page->texture && page->texture->width > 0 && page->texture->height > 0) {
            const float iw = 1.0f / float(page->texture->width), ih = 1.0f / float(page->texture->height);
            // Corners are fractions of the page: x 256 and w 128 on a page 1024 wide give 0.25 and
            // 0.375. The offsets stay in pixels, and the last two are the cropped share of the
            // original size, so 48 of 64 gives 0.75.
            RValue_MakeRealArray(result, {float(e->x) * iw, float(e->y) * ih, float(e->x + e->w) * iw,
                                          float(e->y + e->h) * ih, double(e->x_offset), double(e->y_offset),
                                          double(float(e->crop_width) / float(e->original_width)),
                                          double(float(e->crop_height) / float(e->original_height))});
            return;
        }
    }
    // With no entry or texture to measure, the frame is reported as filling its page, untrimmed,
    // and no error is raised.
    RValue_MakeRealArray(result, {0, 0, 1, 1, 0, 0, 1, 1});
}

// A negative subimg goes to GetTexture as it is; the calling instance's image index is not used,
// unlike in sprite_get_uvs.
BUILTIN_HANDLER(F_SpriteGetTexture) {
    const CSprite* s = InfoSprite(args, argc);
    if (!s) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        // Set before raising, because a runtime error may leave the call and skip anything after
        // it.
        RValue_AssignReal(result, -1);
        Error_RaiseText(s->spriteType == SPRITE_TYPE_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                            : "sprite_get_texture: not supported for skeleton based sprites");
        return;
    }
    // A registered entry handle or a texture id, never an address: texture built-ins check what they get.
    result->ptr = reinterpret_cast<void*>(intptr_t(s->GetTexture(TruncatedArg(args, argc))));
    result->kind = KIND_PTR;
}

}  // namespace

void SpriteInfo_FillRows() {
    Builtin_ReplaceHandler("sprite_get_uvs", F_SpriteGetUvs);
    Builtin_ReplaceHandler("sprite_get_texture", F_SpriteGetTexture);
}
