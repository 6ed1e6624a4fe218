#pragma once
// Sprite kinds whose drawing is not in this runner yet: skeleton frames. It draws nothing and says
// so once on the debug console.
#include <cstdint>

class CSprite;

// Skeleton drawing for the current draw instance (or the sprite's own skeleton).
void SpriteDraw_Skeleton(const CSprite& sprite, float frame, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha);
