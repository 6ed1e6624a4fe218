#include "runner/gfx/sprite_frames.h"

namespace {
SpriteFirstFrameSource g_source = nullptr;
}

void SpriteFrames_Install(SpriteFirstFrameSource source) { g_source = source; }

bool Sprite_FirstFrame(int sprite, TexturePageEntry** tpe, int* textureId) {
    if (tpe) *tpe = nullptr;
    if (textureId) *textureId = -1;
    return g_source && g_source(sprite, tpe, textureId);
}
