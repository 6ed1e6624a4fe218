// draw_self, shared by its table handler and compiled code's call.
#include "runner/assets/sprite_draw_self.h"

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"

void SpriteDraw_Self(CInstance* self) {
    if (!self) return;
    const CSprite* s = Sprite_Get(self->spriteIndex);
    if (!s) return;
    // Instances have no skeleton wrap offset yet: the frame is the image index.
    CurrentDrawInstance = self;
    struct Clear {
        ~Clear() { CurrentDrawInstance = nullptr; }
    } clear;
    s->Draw(self->GetImageIndex(), self->x, self->y, self->imageXScale, self->imageYScale, self->imageAngle,
            self->imageBlend, self->imageAlpha);
}
