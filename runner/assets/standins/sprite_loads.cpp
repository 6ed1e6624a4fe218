/*
 * Logs the path and returns false, using neither the sprite nor the origins.
 */
#include "runner/assets/standins/sprite_loads.h"

#include "runner/core/base/console.h"

bool SpriteLoads_Skeleton(CSprite&, const char* path, int32_t, int32_t) {
    Console_PrintfDebug("Skeleton sprite files are not available in this runner yet: %s not loaded\n", path);
    return false;
}
