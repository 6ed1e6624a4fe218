#pragma once
// Sprite loads that wait for parts of the runner not built yet: asynchronous loads (sprite load
// requests and their decode step, from files and URLs) and ".qbs" skeleton files.
// Stand-in: each refuses, saying so on the debug console; the sprite table then fails the add as a
// load that did not work.
#include <cstdint>

class CSprite;

// sprite_add_ext of an "http://" or "https://" name.
bool SpriteLoads_FromURL(const char* url);
// sprite_add_ext of a found file: the background load.
bool SpriteLoads_Async(CSprite& sprite, const char* path, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                       bool prefetch, bool bundlePath);
// A ".qbs" skeleton file; false leaves the sprite unchanged.
bool SpriteLoads_Skeleton(CSprite& sprite, const char* path, int32_t xOrigin, int32_t yOrigin);
