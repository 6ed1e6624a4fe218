#pragma once
// ".qbs" skeleton files, which wait for parts of the runner not built yet.
// Stand-in: refuses, saying so on the debug console; the sprite table then fails the add as a load
// that did not work.
#include <cstdint>

class CSprite;

// A ".qbs" skeleton file; false leaves the sprite unchanged.
bool SpriteLoads_Skeleton(CSprite& sprite, const char* path, int32_t xOrigin, int32_t yOrigin);
