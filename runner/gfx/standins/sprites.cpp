/*
 * Fails each sprite lookup, filling only the outputs callers supply.
 */
#include "runner/gfx/standins/sprites.h"

bool Sprite_FirstFrame(int, TexturePageEntry** tpe, int* textureId) {
    if (tpe) *tpe = nullptr;
    if (textureId) *textureId = -1;
    return false;
}
