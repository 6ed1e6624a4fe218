// Compiled code's drawing calls. They differ from the table's handlers: a plain sprite index (only
// "Unable to render sprite" for a bad one), the image index for every negative frame, the colour of
// GR_Draw_SpriteExt masked, and no sprite-kind refusals in GR_Draw_SpritePart.
#include "runner/assets/sprite_draw_fast_paths.h"

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_draw_self.h"
#include "runner/assets/sprite_table.h"
#include "runner/draw/text_layout.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/draw_state.h"

namespace {

const CSprite* SpriteOrError(int32_t index) {
    const CSprite* s = Sprite_Get(index);
    if (!s) Error_Raise("Unable to render sprite %d\n", index);
    return s;
}

float FrameOf(const CInstance* self, float frame) { return frame < 0 && self ? self->GetImageIndex() : frame; }

}  // namespace

void GR_Draw_Self(CInstance* self) { SpriteDraw_Self(self); }

void GR_Draw_Sprite(CInstance* self, int32_t sprite, float frame, float x, float y) {
    if (const CSprite* s = SpriteOrError(sprite)) s->DrawSimple(FrameOf(self, frame), x, y);
}

void GR_Draw_SpriteExt(CInstance* self, int32_t sprite, float frame, float x, float y, float xscale, float yscale,
                       float angle, uint32_t colour, float alpha) {
    const CSprite* s = SpriteOrError(sprite);
    if (!s) return;
    SpriteDraw_AsOwnSprite(self, sprite, [&] {
        s->Draw(FrameOf(self, frame), x, y, xscale, yscale, angle, colour & 0xFFFFFFu, alpha);
    });
}

void GR_Draw_SpritePart(CInstance* self, int32_t sprite, float frame, float left, float top, float width,
                        float height, float x, float y) {
    if (const CSprite* s = SpriteOrError(sprite))
        s->DrawPart(FrameOf(self, frame), left, top, width, height, x, y, 1, 1, 0xFFFFFFu, GR_Draw_GetAlpha());
}

void GR_Draw_SetFont(int32_t font) { GR_Text_SetFont(font); }
void GR_Draw_SetHAlign(int32_t align) { GR_Text_SetHAlign(align); }
void GR_Draw_SetVAlign(int32_t align) { GR_Text_SetVAlign(align); }
