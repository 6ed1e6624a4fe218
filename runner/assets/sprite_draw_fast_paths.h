#pragma once
// The drawing calls compiled game code makes directly, with native arguments (no argument array,
// no result). A frame below 0 means self's image index.
#include <cstdint>

class CInstance;

// draw_self for the instance: nothing when its sprite_index names no sprite.
void GR_Draw_Self(CInstance* self);
// "Unable to render sprite %d\n" for an index that names no sprite.
void GR_Draw_Sprite(CInstance* self, int32_t sprite, float frame, float x, float y);
// The colour is masked to 24 bits; self is the current draw instance when it is drawing its own sprite.
void GR_Draw_SpriteExt(CInstance* self, int32_t sprite, float frame, float x, float y, float xscale, float yscale,
                       float angle, uint32_t colour, float alpha);
// Unscaled, in white at the current draw alpha.
void GR_Draw_SpritePart(CInstance* self, int32_t sprite, float frame, float left, float top, float width,
                        float height, float x, float y);
void GR_Draw_SetFont(int32_t font);
void GR_Draw_SetHAlign(int32_t align);
void GR_Draw_SetVAlign(int32_t align);
