#pragma once
#include "runner/core/standins/sprite_facts.h"  // Sprite_Exists
// Neighbour interface to the sprites (not part of the runner yet). The null implementation knows no
// sprite: every lookup fails.
struct TexturePageEntry;

// The first frame of a sprite: its TPE (or null) and its first texture id; false when the sprite
// does not exist.
bool Sprite_FirstFrame(int sprite, TexturePageEntry** tpe, int* textureId);
