// Null drawing of the sprite kinds still to come.
#include "runner/assets/standins/sprite_draw_kinds.h"

#include "runner/core/base/console.h"

namespace {

void SayOnce(bool& said, const char* what) {
    if (said) return;
    said = true;
    Console_PrintfDebug("%s drawing is not in this runner yet: nothing drawn\n", what);
}

bool g_saidSkeleton = false;

}  // namespace

void SpriteDraw_Skeleton(const CSprite&, float, float, float, float, float, float, uint32_t, float) {
    SayOnce(g_saidSkeleton, "Skeleton sprite");
}
