// draw_skeleton, draw_skeleton_time, draw_skeleton_instance and draw_skeleton_collision.
#include <string>

#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_builtin_args.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"

namespace {

// The skeleton sprite of the first argument, with its index; null (nothing drawn) for any other.
CSprite* SkeletonSprite(const RValue* args, int argc, int32_t* index) {
    *index = Arg_GetRefIndex(args, argc, 0, kRefTypeSprite, Sprite_Count(), nullptr);
    CSprite* s = Sprite_Get(*index);
    return s && s->spriteType == SPRITE_TYPE_SKELETON && s->skeletonData && s->skeletonData->IsLoaded() ? s : nullptr;
}

// The transform and colour arguments from `at` on: frame or seconds, x, y, xscale, yscale, angle, colour, alpha.
struct Placement {
    float frame, x, y, xscale, yscale, angle;
    uint32_t colour;
    float alpha;
};
Placement PlacementAt(const RValue* args, int argc, int at) {
    return Placement{Arg_GetFloat(args, argc, at),      Arg_GetFloat(args, argc, at + 1),
                     Arg_GetFloat(args, argc, at + 2),  Arg_GetFloat(args, argc, at + 3),
                     Arg_GetFloat(args, argc, at + 4),  Arg_GetFloat(args, argc, at + 5),
                     Arg_GetUInt32(args, argc, at + 6), Arg_GetFloat(args, argc, at + 7)};
}

// (sprite, animation, skin, frame or seconds, x, y, xscale, yscale, angle, colour, alpha).
struct SpriteDrawing {
    CSprite* sprite = nullptr;
    int32_t index = -1;
    std::string animation, skin;
    Placement p{};
};
bool ReadSpriteDrawing(const RValue* args, int argc, SpriteDrawing* d) {
    d->sprite = SkeletonSprite(args, argc, &d->index);
    if (!d->sprite) return false;
    d->animation = Arg_GetString(args, argc, 1), d->skin = Arg_GetString(args, argc, 2);
    d->p = PlacementAt(args, argc, 3);
    return true;
}

BUILTIN_HANDLER(F_DrawSkeleton) {
    RValue_AssignReal(result, -1);
    SpriteDrawing d;
    if (!ReadSpriteDrawing(args, argc, &d)) return;
    // The calling instance's own skeleton when it shows this sprite.
    CInstance* instance = Instance_From(self);
    if (instance && instance->spriteIndex != d.index) instance = nullptr;
    const Placement& p = d.p;
    d.sprite->skeletonData->DrawWithAnimation(d.animation.c_str(), d.skin.c_str(), p.frame, p.x, p.y, p.xscale,
                                              p.yscale, p.angle, p.colour, p.alpha, instance, d.sprite);
}

// draw_skeleton_time: the pose at a time in seconds rather than a frame.
BUILTIN_HANDLER(F_DrawSkeletonTime) {
    RValue_AssignReal(result, -1);
    SpriteDrawing d;
    if (!ReadSpriteDrawing(args, argc, &d)) return;
    const Placement& p = d.p;
    d.sprite->skeletonData->DrawAtTime(d.animation.c_str(), d.skin.c_str(), p.frame, p.x, p.y, p.xscale, p.yscale,
                                       p.angle, p.colour, p.alpha);
}

// draw_skeleton_instance(instance, animation, skin, frame, ...): another instance's skeleton, with
// its attachments, drawn as a copy.
BUILTIN_HANDLER(F_DrawSkeletonInstance) {
    RValue_AssignReal(result, -1);
    const int32_t id = Arg_GetInt32(args, argc, 0);
    CInstance* instance = id >= 0 ? Instance_FindById(id) : nullptr;
    if (!instance) {
        Console_PrintfDebug("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    const CSkeletonAnimation* source = instance->GetSkeleton();
    if (!source) {
        Console_PrintfDebug(
            "skeleton_draw_instance: specified instance %d does "
            "not have skeleton data\n",
            id);
        return;
    }
    CSprite* s = Sprite_Get(instance->spriteIndex);
    if (!s || s->spriteType != SPRITE_TYPE_SKELETON || !s->skeletonData) return;
    const std::string animation = Arg_GetString(args, argc, 1), skin = Arg_GetString(args, argc, 2);
    const Placement p = PlacementAt(args, argc, 3);
    s->skeletonData->DrawInstanceCopy(source, animation.c_str(), skin.c_str(), p.frame, p.x, p.y, p.xscale, p.yscale,
                                      p.angle, p.colour, p.alpha);
}

// The lines take the current draw colour; the colour argument is read and left unused.
BUILTIN_HANDLER(F_DrawSkeletonCollision) {
    RValue_AssignReal(result, -1);
    int32_t index = -1;
    CSprite* s = SkeletonSprite(args, argc, &index);
    if (!s) return;
    const std::string animation = Arg_GetString(args, argc, 1);
    s->skeletonData->DrawCollision(animation.c_str(), Arg_GetFloat(args, argc, 2), Arg_GetFloat(args, argc, 3),
                                   Arg_GetFloat(args, argc, 4), Arg_GetFloat(args, argc, 5),
                                   Arg_GetFloat(args, argc, 6), Arg_GetFloat(args, argc, 7), s);
}

}  // namespace

void SkeletonDraw_FillRows() {
    Builtin_ReplaceHandler("draw_skeleton", F_DrawSkeleton);
    Builtin_ReplaceHandler("draw_skeleton_time", F_DrawSkeletonTime);
    Builtin_ReplaceHandler("draw_skeleton_instance", F_DrawSkeletonInstance);
    Builtin_ReplaceHandler("draw_skeleton_collision", F_DrawSkeletonCollision);
}
