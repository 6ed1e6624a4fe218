// The draw_sprite* built-ins and draw_self: thin readers of their arguments over the sprite's drawing.
// The sprite is a sprite reference or index checked against the table; a negative frame from an
// instance is its image index.
#include "runner/assets/sprite_draw_builtins.h"

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw_self.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/draw/draw_state.h"
#include "runner/shell/room.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The sprite an argument names (a reference or an index); the reader reports a bad one.
int32_t SpriteArg(const RValue* args, int argc) {
    return Arg_GetRefIndex(args, argc, 0, kRefTypeSprite, Sprite_Count(), nullptr);
}

// The sprite of argument 0, else "Unable to render sprite %d\n" and null.
const CSprite* RenderedSprite(const RValue* args, int argc, int32_t* index = nullptr) {
    const int32_t i = SpriteArg(args, argc);
    if (index) *index = i;
    const CSprite* s = Sprite_Get(i);
    if (!s) Error_Raise("Unable to render sprite %d\n", i);
    return s;
}

// A negative frame means the calling instance's own image index.
float FrameArg(QBObjectBase* self, const RValue* args, int argc) {
    const float frame = Arg_GetFloat(args, argc, 1);
    if (frame < 0)
        if (const CInstance* inst = Instance_From(self)) return inst->GetImageIndex();
    return frame;
}

// The refusal of a vector or skeleton sprite by built-ins that draw bitmap frames only.
bool RefusedKind(const CSprite* s, const char* builtin, bool vectorsToo) {
    if (vectorsToo && s->spriteType == SPRITE_TYPE_VECTOR) {
        Error_Raise("%s: not supported for vector sprites", builtin);
        return true;
    }
    if (s->spriteType == SPRITE_TYPE_SKELETON) {
        Error_Raise("%s: not supported for skeleton based sprites", builtin);
        return true;
    }
    return false;
}

float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
uint32_t C(const RValue* args, int argc, int i) { return uint32_t(Arg_GetInt32(args, argc, i)); }

BUILTIN_HANDLER(F_DrawSelf) { SpriteDraw_Self(Instance_From(self)); }

// draw_sprite(sprite, frame, x, y): unscaled, in the draw alpha.
BUILTIN_HANDLER(F_DrawSprite) {
    if (const CSprite* s = RenderedSprite(args, argc)) s->DrawSimple(FrameArg(self, args, argc), F(args, argc, 2), F(args, argc, 3));
}

// draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, colour, alpha); an instance drawing
// its own sprite lends its skeleton for the call.
BUILTIN_HANDLER(F_DrawSpriteExt) {
    int32_t index = -1;
    const CSprite* s = RenderedSprite(args, argc, &index);
    if (!s) return;
    const float frame = FrameArg(self, args, argc);
    SpriteDraw_AsOwnSprite(Instance_From(self), index, [&] {
        s->Draw(frame, F(args, argc, 2), F(args, argc, 3), F(args, argc, 4), F(args, argc, 5), F(args, argc, 6),
                C(args, argc, 7), F(args, argc, 8));
    });
}

// Sprite kinds are tested before the table: a missing sprite reads as no refusal and draws nothing.
const CSprite* PartSprite(const RValue* args, int argc, const char* builtin) {
    const CSprite* s = Sprite_Get(SpriteArg(args, argc));
    return s && !RefusedKind(s, builtin, true) ? s : nullptr;
}

// draw_sprite_part(sprite, frame, left, top, width, height, x, y): a rectangle of the frame.
BUILTIN_HANDLER(F_DrawSpritePart) {
    if (const CSprite* s = PartSprite(args, argc, "draw_sprite_part"))
        s->DrawPart(FrameArg(self, args, argc), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4), F(args, argc, 5),
                    F(args, argc, 6), F(args, argc, 7), 1, 1, kWhite, GR_Draw_GetAlpha());
}

BUILTIN_HANDLER(F_DrawSpritePartExt) {
    if (const CSprite* s = PartSprite(args, argc, "draw_sprite_part_ext"))
        s->DrawPart(FrameArg(self, args, argc), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4), F(args, argc, 5),
                    F(args, argc, 6), F(args, argc, 7), F(args, argc, 8), F(args, argc, 9), C(args, argc, 10),
                    F(args, argc, 11));
}

// draw_sprite_general: a part, scaled and rotated, with a colour per corner.
BUILTIN_HANDLER(F_DrawSpriteGeneral) {
    if (const CSprite* s = PartSprite(args, argc, "draw_sprite_general"))
        s->DrawGeneral(FrameArg(self, args, argc), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                       F(args, argc, 5), F(args, argc, 6), F(args, argc, 7), F(args, argc, 8), F(args, argc, 9),
                       F(args, argc, 10), C(args, argc, 11), C(args, argc, 12), C(args, argc, 13), C(args, argc, 14),
                       F(args, argc, 15));
}

// draw_sprite_pos(sprite, frame, x1, y1 .. x4, y4, alpha): the frame on any four corners.
BUILTIN_HANDLER(F_DrawSpritePos) {
    const CSprite* s = Sprite_Get(SpriteArg(args, argc));
    if (!s) {
        Error_RaiseText("Trying to draw non-existing sprite.");
        return;
    }
    if (RefusedKind(s, "draw_sprite_pos", true)) return;
    float p[8];
    for (int i = 0; i < 8; ++i) p[i] = F(args, argc, 2 + i);
    s->DrawPos(FrameArg(self, args, argc), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 0xFFFFFFFFu,
               F(args, argc, 10));
}

// The frame stretched to a width and height.
void Stretched(QBObjectBase* self, const RValue* args, int argc, bool ext) {
    const CSprite* s = RenderedSprite(args, argc);
    if (!s || RefusedKind(s, ext ? "draw_sprite_stretched_ext" : "draw_sprite_stretched", false)) return;
    s->DrawStretched(FrameArg(self, args, argc), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                     F(args, argc, 5), ext ? C(args, argc, 6) : kWhite, ext ? F(args, argc, 7) : GR_Draw_GetAlpha());
}
BUILTIN_HANDLER(F_DrawSpriteStretched) { Stretched(self, args, argc, false); }
BUILTIN_HANDLER(F_DrawSpriteStretchedExt) { Stretched(self, args, argc, true); }

// The frame repeated over the whole room from (x, y); nothing outside a room.
void Tiled(QBObjectBase* self, const RValue* args, int argc, bool ext) {
    if (!Room_Current()) return;
    const CSprite* s = RenderedSprite(args, argc);
    if (!s || RefusedKind(s, ext ? "draw_sprite_tiled_ext" : "draw_sprite_tiled", false)) return;
    int width = 0, height = 0;
    Room_GetCurrentSize(&width, &height);
    s->DrawTiled(FrameArg(self, args, argc), F(args, argc, 2), F(args, argc, 3), ext ? F(args, argc, 4) : 1,
                 ext ? F(args, argc, 5) : 1, true, true, 0, 0, float(width), float(height),
                 ext ? C(args, argc, 6) : kWhite, ext ? F(args, argc, 7) : GR_Draw_GetAlpha());
}
BUILTIN_HANDLER(F_DrawSpriteTiled) { Tiled(self, args, argc, false); }
BUILTIN_HANDLER(F_DrawSpriteTiledExt) { Tiled(self, args, argc, true); }

}  // namespace

void SpriteDraw_FillRows() {
    Builtin_ReplaceHandler("draw_self", F_DrawSelf);
    Builtin_ReplaceHandler("draw_sprite", F_DrawSprite);
    Builtin_ReplaceHandler("draw_sprite_ext", F_DrawSpriteExt);
    Builtin_ReplaceHandler("draw_sprite_pos", F_DrawSpritePos);
    Builtin_ReplaceHandler("draw_sprite_stretched", F_DrawSpriteStretched);
    Builtin_ReplaceHandler("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt);
    Builtin_ReplaceHandler("draw_sprite_part", F_DrawSpritePart);
    Builtin_ReplaceHandler("draw_sprite_part_ext", F_DrawSpritePartExt);
    Builtin_ReplaceHandler("draw_sprite_general", F_DrawSpriteGeneral);
    Builtin_ReplaceHandler("draw_sprite_tiled", F_DrawSpriteTiled);
    Builtin_ReplaceHandler("draw_sprite_tiled_ext", F_DrawSpriteTiledExt);
}
