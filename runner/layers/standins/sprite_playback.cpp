/*
 * Fills a default SpritePlayback with the frame count from Sprite_Get, leaving the output
 * untouched when there are no facts.
 */
#include "runner/layers/standins/sprite_playback.h"

#include "runner/core/standins/sprite_facts.h"

bool Sprite_GetPlayback(int32_t index, SpritePlayback* out) {
    const SpriteFacts* facts = Sprite_Get(index);
    if (!facts) return false;
    *out = SpritePlayback();
    out->frameCount = facts->frameCount;
    return true;
}
