#include "runner/assets/standins/sprite_loads.h"

#include "runner/core/base/console.h"

bool SpriteLoads_FromURL(const char* url) {
    Console_PrintfDebug("Sprites from URLs are not available in this runner yet: %s not loaded\n", url);
    return false;
}

bool SpriteLoads_Async(CSprite&, const char* path, int32_t, int32_t, int32_t, bool, bool) {
    Console_PrintfDebug("Background sprite loads are not available in this runner yet: %s not loaded\n", path);
    return false;
}

bool SpriteLoads_Skeleton(CSprite&, const char* path, int32_t, int32_t) {
    Console_PrintfDebug("Skeleton sprite files are not available in this runner yet: %s not loaded\n", path);
    return false;
}
