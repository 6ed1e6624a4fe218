#pragma once
// Sprite kinds whose drawing is not in this runner yet: skeleton and vector frames. Each draws
// nothing and says so once on the debug console.
#include <cstdint>

class CSprite;

// Skeleton drawing for the current draw instance (or the sprite's own skeleton).
void SpriteDraw_Skeleton(const CSprite& sprite, float frame, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha);
// One vector frame, and vector frames tiled over a region.
void SpriteDraw_VectorFrame(const CSprite& sprite, int32_t frame, float xOrigin, float yOrigin, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha);
void SpriteDraw_VectorTiled(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale,
                            bool htile, bool vtile, float left, float top, float width, float height, uint32_t colour,
                            float alpha);
