#pragma once
// How a sprite animates on a layer, until the sprite table lands: the frame count comes from the
// sprite facts stand-in; every sprite plays at one frame per game frame and none takes its frames
// from a sequence (so the sequence-position advance of such sprites never runs yet).
#include <cstdint>

struct SpritePlayback {
    int32_t frameCount = 0;
    float speed = 1;
    bool perGameFrame = true;  // else frames per second
};

// False when the index names no sprite.
bool Sprite_GetPlayback(int32_t index, SpritePlayback* out);
