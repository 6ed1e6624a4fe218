// Sprite property built-ins: sizes, origins, bounding boxes and masks, playback speed and nine-slice
// settings of the sprites in the sprite table.
#include <algorithm>
#include <utility>

#include "runner/assets/nine_slice.h"
#include "runner/assets/resource_args.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"

namespace {

constexpr uint32_t kSpriteRef = AssetRefType(ASSET_SPRITE);
constexpr int32_t kNineSliceObjectKind = 20;
constexpr int32_t kBBoxKindSkeleton = 4;

// Unchecked: an index outside the table gives no report.
int32_t UncheckedSprite(const RValue* args, int argc) {
    return Arg_GetRefIndex(args, argc, 0, kSpriteRef, Sprite_Count(), Sprite_Slots(), {.allowInvalid = true});
}

// Checked: a bad index is reported by the argument reader.
CSprite* Checked(const RValue* args, int argc) { return Sprite_Get(SpriteArg(args, argc, 0)); }

// The sprite, or null after "Sprite id %d not found".
CSprite* Found(const RValue* args, int argc) {
    const int32_t index = SpriteArg(args, argc, 0);
    CSprite* s = Sprite_Get(index);
    if (!s) Console_PrintfDebug("Sprite id %d not found\n", index);
    return s;
}

// A getter of a missing sprite gives -1.
void Getter(RValue* result, const CSprite* s, double value) { RValue_AssignReal(result, s ? value : -1); }

BUILTIN_HANDLER(F_SpriteExists) {
    const int32_t index = Arg_GetRefIndex(args, argc, 0, kSpriteRef, Sprite_Count(), Sprite_Slots(),
                                          {.allowInvalid = true, .quiet = true});
    RValue_AssignReal(result, Sprite_Exists(index) ? 1 : 0);
}

BUILTIN_HANDLER(F_SpriteGetName) { RValue_AssignString(result, Sprite_GetName(UncheckedSprite(args, argc))); }

BUILTIN_HANDLER(F_SpriteGetNumber) {
    const CSprite* s = Sprite_Get(UncheckedSprite(args, argc));
    Getter(result, s, s ? s->numFrames : 0);
}

BUILTIN_HANDLER(F_SpriteGetWidth) {
    const CSprite* s = Sprite_Get(UncheckedSprite(args, argc));
    Getter(result, s, s ? s->width : 0);
}

// The checked getters: field of the sprite, -1 when it is missing.
template <class Field>
void CheckedGetter(RValue* result, const RValue* args, int argc, Field field) {
    const CSprite* s = Checked(args, argc);
    Getter(result, s, s ? double(field(*s)) : 0);
}

BUILTIN_HANDLER(F_SpriteGetHeight) { CheckedGetter(result, args, argc, [](const CSprite& s) { return s.height; }); }
BUILTIN_HANDLER(F_SpriteGetXOffset) { CheckedGetter(result, args, argc, [](const CSprite& s) { return s.xOrigin; }); }
BUILTIN_HANDLER(F_SpriteGetYOffset) { CheckedGetter(result, args, argc, [](const CSprite& s) { return s.yOrigin; }); }
BUILTIN_HANDLER(F_SpriteGetBBoxMode) { CheckedGetter(result, args, argc, [](const CSprite& s) { return s.bboxMode; }); }
BUILTIN_HANDLER(F_SpriteGetBBoxLeft) { CheckedGetter(result, args, argc, [](const CSprite& s) { return s.bbox.left; }); }
BUILTIN_HANDLER(F_SpriteGetBBoxTop) { CheckedGetter(result, args, argc, [](const CSprite& s) { return s.bbox.top; }); }
BUILTIN_HANDLER(F_SpriteGetBBoxRight) {
    CheckedGetter(result, args, argc, [](const CSprite& s) { return s.bbox.right; });
}
BUILTIN_HANDLER(F_SpriteGetBBoxBottom) {
    CheckedGetter(result, args, argc, [](const CSprite& s) { return s.bbox.bottom; });
}

// Sprites do not play their own sequences yet, so the sprite's own speed is the one in force.
BUILTIN_HANDLER(F_SpriteGetSpeed) {
    const CSprite* s = Found(args, argc);
    Getter(result, s, s ? s->playbackSpeed : 0);
}

BUILTIN_HANDLER(F_SpriteGetSpeedType) {
    const CSprite* s = Found(args, argc);
    Getter(result, s, s ? s->playbackSpeedType : 0);
}

BUILTIN_HANDLER(F_SpriteSetSpeed) {
    CSprite* s = Found(args, argc);
    const float speed = Arg_GetFloat(args, argc, 1);
    const int32_t type = Arg_GetInt32(args, argc, 2);
    if (!s) return;
    s->playbackSpeed = speed;
    s->playbackSpeedType = type;
}

// Instances showing the sprite get their boxes again: the origin moves them.
BUILTIN_HANDLER(F_SpriteSetOffset) {
    const int32_t index = SpriteArg(args, argc, 0);
    const int32_t x = Arg_GetInt32(args, argc, 1), y = Arg_GetInt32(args, argc, 2);
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    s->xOrigin = x, s->yOrigin = y;
    s->ComputeBoundingRadius();
    Sprite_MarkInstancesDirty(index);
}

// Skeleton sprites take their automatic box from the skeleton data only.
BUILTIN_HANDLER(F_SpriteSetBBoxMode) {
    const int32_t index = SpriteArg(args, argc, 0);
    const int32_t mode = Arg_GetInt32(args, argc, 1);
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    if (mode == SPRITE_BBOX_AUTOMATIC && s->spriteType == SPRITE_TYPE_SKELETON) {
        Error_RaiseText("sprite_set_bbox_mode: bboxmode_automatic cannot be set on Spine sprites (except via the IDE)");
        return;
    }
    s->SetBBoxMode(mode);
    Sprite_MarkInstancesDirty(index);
}

// Four numbers from `first`: left, top, right, bottom.
SpriteBox BoxArgs(const RValue* args, int argc, int first) {
    return {Arg_GetFloat(args, argc, first), Arg_GetFloat(args, argc, first + 1), Arg_GetFloat(args, argc, first + 2),
            Arg_GetFloat(args, argc, first + 3)};
}

BUILTIN_HANDLER(F_SpriteSetBBox) {
    const int32_t index = SpriteArg(args, argc, 0);
    const SpriteBox box = BoxArgs(args, argc, 1);
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    s->SetManualBBox(box);
    Sprite_MarkInstancesDirty(index);
}

// sprite_collision_mask(sprite, sepmasks, bboxmode, left, top, right, bottom, kind, tolerance):
// bitmap sprites get new masks (tolerance: the alpha at or below which a pixel is empty); skeleton
// sprites take only a box mode and a rectangle or skeleton kind.
BUILTIN_HANDLER(F_SpriteCollisionMask) {
    const int32_t index = SpriteArg(args, argc, 0);
    const bool separate = Arg_GetInt32(args, argc, 1) > 0;
    const int32_t mode = Arg_GetInt32(args, argc, 2);
    SpriteBox box = BoxArgs(args, argc, 3);
    const int32_t kind = Arg_GetInt32(args, argc, 7);
    const int32_t tolerance = Arg_GetInt32(args, argc, 8);
    if (box.bottom < box.top) std::swap(box.top, box.bottom);
    if (box.left > box.right) std::swap(box.left, box.right);
    CSprite* s = Sprite_Get(index);
    if (!s || s->numFrames <= 0) return;
    if (s->spriteType == SPRITE_TYPE_BITMAP) {
        int32_t shape = kind;
        if (kind == kBBoxKindSkeleton) {
            Error_RaiseText("sprite_collision_mask: kind cannot be bboxkind_spine for bitmap sprites");
            shape = SPRITE_SHAPE_PRECISE;
        }
        s->collisionKind = shape == SPRITE_SHAPE_RECTANGLE ? SPRITE_COLLISION_BOX : SPRITE_COLLISION_PRECISE;
        s->separateMasks = separate;
        s->GenerateMasks(separate, mode, box, shape, uint32_t(tolerance) << 24);
        return;
    }
    if (s->spriteType == SPRITE_TYPE_SKELETON) {
        if (mode != SPRITE_BBOX_FULL_IMAGE && mode != SPRITE_BBOX_MANUAL) {
            Error_RaiseText(
                "sprite_collision_mask: bboxmode must be bboxmode_fullimage or bboxmode_manual for Spine sprites");
            return;
        }
        if (kind != SPRITE_SHAPE_RECTANGLE && kind != kBBoxKindSkeleton) {
            Error_RaiseText(
                "sprite_collision_mask: kind must be bboxkind_rectangular or bboxkind_spine for Spine sprites");
            return;
        }
        s->SetBBoxMode(mode);
        s->SetManualBBox(box);
        s->ComputeBoundingBox();
        s->collisionKind = kind == SPRITE_SHAPE_RECTANGLE ? SPRITE_COLLISION_BOX : SPRITE_COLLISION_SKELETON;
        Sprite_MarkInstancesDirty(index);
        return;
    }
    Error_RaiseText("sprite_collision_mask: not supported for this sprite type");
}

// No texture-page entries are handed to game code: 0, after the argument checks.
BUILTIN_HANDLER(F_SpriteGetTpe) {
    RValue_AssignReal(result, 0);
    SpriteArg(args, argc, 0);
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_NUMBER)
        Error_Raise("%s argument %d should be a Real!", Builtin_CurrentName(), 1);
}

// The sprite's nine-slice object, made (disabled) on first ask so changes to it reach the sprite.
BUILTIN_HANDLER(F_SpriteGetNineSlice) {
    RValue_AssignReal(result, -1);
    if (argc != 1) {
        Error_RaiseText("Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
        return;
    }
    CSprite* s = Found(args, argc);
    if (!s) return;
    if (!s->nineSlice) s->SetNineSlice(new CNineSliceData());
    RValue_InitObject(result, s->nineSlice);
}

// A nine-slice object is shared with the sprite, -1 takes it away; anything else only says so.
BUILTIN_HANDLER(F_SpriteSetNineSlice) {
    RValue_AssignReal(result, -1);
    if (argc != 2) {
        Error_RaiseText("Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
        return;
    }
    CSprite* s = Found(args, argc);
    if (!s) return;
    const RValue& value = args[1];
    if (RValue_Kind(&value) == KIND_OBJECT && value.obj && value.obj->kind == kNineSliceObjectKind) {
        s->SetNineSlice(static_cast<CNineSliceData*>(value.obj));
    } else if (RValue_Kind(&value) != KIND_OBJECT && Arg_GetInt32(args, argc, 1) == -1) {
        s->SetNineSlice(nullptr);
    } else {
        Console_PrintfDebug(
            "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
    }
}

BUILTIN_HANDLER(F_SpriteNineSliceCreate) { RValue_InitObject(result, new CNineSliceData()); }

// Nothing is cached per sprite here: accepted and ignored.
BUILTIN_HANDLER(F_SpriteSetCacheSize) { RValue_AssignReal(result, 0); }

constexpr NamedHandler kRows[] = {
    {"sprite_exists", F_SpriteExists},
    {"sprite_get_name", F_SpriteGetName},
    {"sprite_get_number", F_SpriteGetNumber},
    {"sprite_get_width", F_SpriteGetWidth},
    {"sprite_get_height", F_SpriteGetHeight},
    {"sprite_get_xoffset", F_SpriteGetXOffset},
    {"sprite_get_yoffset", F_SpriteGetYOffset},
    {"sprite_get_bbox_mode", F_SpriteGetBBoxMode},
    {"sprite_get_bbox_left", F_SpriteGetBBoxLeft},
    {"sprite_get_bbox_top", F_SpriteGetBBoxTop},
    {"sprite_get_bbox_right", F_SpriteGetBBoxRight},
    {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom},
    {"sprite_get_speed", F_SpriteGetSpeed},
    {"sprite_get_speed_type", F_SpriteGetSpeedType},
    {"sprite_set_speed", F_SpriteSetSpeed},
    {"sprite_set_offset", F_SpriteSetOffset},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode},
    {"sprite_set_bbox", F_SpriteSetBBox},
    {"sprite_collision_mask", F_SpriteCollisionMask},
    {"sprite_get_tpe", F_SpriteGetTpe},
    {"sprite_get_nineslice", F_SpriteGetNineSlice},
    {"sprite_set_nineslice", F_SpriteSetNineSlice},
    {"sprite_nineslice_create", F_SpriteNineSliceCreate},
    {"sprite_set_cache_size", F_SpriteSetCacheSize},
    {"sprite_set_cache_size_ext", F_SpriteSetCacheSize},
};

}  // namespace

int32_t SpriteArg(const RValue* args, int argc, int i) {
    return Arg_GetRefIndex(args, argc, i, kSpriteRef, Sprite_Count(), Sprite_Slots());
}

std::span<const NamedHandler> SpritePropertyBuiltins() { return kRows; }
