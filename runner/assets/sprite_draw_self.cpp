// draw_self, shared by its table handler and compiled code's call.
#include "runner/assets/sprite_draw_self.h"

#include "runner/assets/assets_state.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"

void SpriteDraw_Self(CInstance* self) {
    if (!self) return;
    const CSprite* s = Sprite_Get(self->spriteIndex);
    if (!s) return;
    // The frames the step loop wrapped away count once, for the first draw after the wrap.
    const float frame = self->GetImageIndex() + self->pendingFrameAdvance;
    self->pendingFrameAdvance = 0;
    Assets_State().drawInstance = self;
    struct Clear {
        ~Clear() { Assets_State().drawInstance = nullptr; }
    } clear;
    s->Draw(frame, self->x, self->y, self->imageXScale, self->imageYScale, self->imageAngle,
            self->imageBlend, self->imageAlpha);
}
