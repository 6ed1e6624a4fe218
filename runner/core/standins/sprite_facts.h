#pragma once
// The sprite facts that instances and their collision tests read, until the sprite subsystem
// lands. The stand-in is a plain table that callers fill: no sprite is skeletal or nine-sliced
// in effect, and the per-pixel tests answer true (a precise sprite collides like its box).
#include <cstdint>

// Collision kinds of a sprite; any other value is an axis-aligned rectangle.
constexpr int32_t SPRITE_COLLISION_PRECISE = 1;
constexpr int32_t SPRITE_COLLISION_ROTATED_RECT = 2;
constexpr int32_t SPRITE_COLLISION_SKELETON = 3;

struct SpriteFacts {
    int32_t width = 0;
    int32_t height = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t frameCount = 1;
    // Collision box in frame pixels (inclusive).
    float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t collisionKind = 0;
    int32_t maskCount = 1;
};

// The sprite, or null when the index is out of range or the slot is empty.
const SpriteFacts* Sprite_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// Size of the sprite table (the range a sprite reference is checked against).
int32_t Sprite_Count();

// Per-pixel tests (frame, transform and the shape in room coordinates). Stand-in: always true.
bool Sprite_PrecisePoint(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         float px, float py);
bool Sprite_PreciseShape(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle);

// Stand-in table: tests and the start-up code fill it.
void SpriteFacts_Set(int32_t index, const SpriteFacts& facts);
void SpriteFacts_Clear();
