/*
 * Keeps the installed first-frame lookup in the graphics state and presets the outputs, so a
 * missing lookup leaves defined values.
 */
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/gfx_state.h"

void SpriteFrames_Install(SpriteFirstFrameSource source) { Gfx_State().firstFrame = source; }

bool Sprite_FirstFrame(int sprite, TexturePageEntry** tpe, int* textureId) {
    if (tpe) *tpe = nullptr;
    if (textureId) *textureId = -1;
    return Gfx_State().firstFrame && Gfx_State().firstFrame(sprite, tpe, textureId);
}
