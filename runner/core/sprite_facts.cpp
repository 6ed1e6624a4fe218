/*
 * Gives collision and instance code a view of sprites without needing the sprite table itself. The
 * table installs a source of function pointers in the core hooks, and each lookup goes through it,
 * so with no source there are no sprites and the count is 0. The base class works out the scaled
 * box, and its precise tests simply agree, which leaves the box test of the caller as the deciding
 * one. Derived sprites override them where they have masks.
 */
#include "runner/core/sprite_facts.h"

#include "runner/core/core_state.h"
#include "runner/core/instance_skeleton_hooks.h"

#include <algorithm>
#include <cmath>

#include "runner/core/instance.h"

namespace {
CoreHooks& SpriteHooks() { return Core_State().hooks; }
}  // namespace

void SpriteFacts::GetScaledBBox(SpriteBox* out, float xscale, float yscale) const {
    // With integer collisions the far edges are inclusive pixels, so one is taken off at the end;
    // otherwise they stay exclusive.
    const float e = Instance_IntegerCollisions() ? 1.0f : 0.0f;
    const float ax = std::fabs(xscale), ay = std::fabs(yscale);
    const float ox = float(xOrigin), oy = float(yOrigin);
    // The stored right and bottom are inclusive, hence the + 1 before scaling. For left 0, right
    // 31, origin 8 and scale 2 this gives -16 and 48.
    SpriteBox b{(bbox.left - ox) * ax, (bbox.top - oy) * ay, (bbox.right + 1 - ox) * ax, (bbox.bottom + 1 - oy) * ay};
    // A negative scale mirrors about the origin: at scale -2 the edges -16 and 48 become 16 and
    // -48, and the swap below orders them as -48 and 16.
    if (xscale < 0) b.left = -b.left, b.right = -b.right;
    if (yscale < 0) b.top = -b.top, b.bottom = -b.bottom;
    if (b.left > b.right) std::swap(b.left, b.right);
    if (b.top > b.bottom) std::swap(b.top, b.bottom);
    // Taken off after the swap, so that it comes off the far edge of a mirrored box too: 16
    // becomes 15.
    b.right -= e;
    b.bottom -= e;
    *out = b;
}

bool SpriteFacts::CollidePointInt(int32_t, const SpriteBox&, int32_t, int32_t, float, float, float, int32_t,
                                  int32_t) const {
    return true;
}
bool SpriteFacts::CollidePoint(int32_t, const SpriteBox&, int32_t, int32_t, float, float, float, float, float) const {
    return true;
}
bool SpriteFacts::CollideRectangleInt(int32_t, const SpriteBox&, int32_t, int32_t, float, float, float,
                                      const SpriteBox&) const {
    return true;
}
bool SpriteFacts::CollideRectangle(int32_t, const SpriteBox&, float, float, float, float, float,
                                   const SpriteBox&) const {
    return true;
}
bool SpriteFacts::CollideLineInt(int32_t, const SpriteBox&, int32_t, int32_t, float, float, float, int32_t, int32_t,
                                 int32_t, int32_t) const {
    return true;
}
bool SpriteFacts::CollideLine(int32_t, const SpriteBox&, float, float, float, float, float, float, float, float,
                              float) const {
    return true;
}
bool SpriteFacts::CollideEllipse(int32_t, const SpriteBox&, int32_t, int32_t, float, float, float,
                                 const SpriteBox&) const {
    return true;
}
bool SpriteFacts::CollideSpriteInt(int32_t, const SpriteBox&, float, float, float, float, float,
                                   const SpriteFacts* other, int32_t, const SpriteBox&, float, float, float, float,
                                   float) const {
    // A sprite pair can only meet when there is a second sprite; a null one is a miss.
    return other != nullptr;
}
bool SpriteFacts::CollideSprite(int32_t, const SpriteBox&, float, float, float, float, float, const SpriteFacts* other,
                                int32_t, const SpriteBox&, float, float, float, float, float) const {
    return other != nullptr;
}
bool SpriteFacts::CollideTileRectangle(const TileQuad&, const TileQuad&, const SpriteBox&) const { return true; }
bool SpriteFacts::CollideTileEllipse(const TileQuad&, const TileQuad&, const SpriteBox&) const { return true; }
bool SpriteFacts::CollideTileLine(const TileQuad&, const TileQuad&, float, float, float, float) const { return true; }
bool SpriteFacts::TestTilePixel(int32_t, int32_t) const { return true; }
bool SpriteFacts::CollideTileInstance(int32_t, const SpriteBox&, float, float, float, float, float, const TileQuad&,
                                      const TileQuad&, const SpriteFacts*) const {
    return true;
}

// Only the pointer is kept, so the source must outlive its installation.
void SpriteFacts_Install(const SpriteTableSource* source) { SpriteHooks().sprites = source; }
const SpriteTableSource* SpriteFacts_Source() { return SpriteHooks().sprites; }

SpriteFacts* SpriteFacts_Get(int32_t index) {
    const SpriteTableSource* source = SpriteHooks().sprites;
    // A missing source and a source without a get function both read as no sprite.
    return source && source->get ? source->get(index) : nullptr;
}
bool Sprite_Exists(int32_t index) { return SpriteFacts_Get(index) != nullptr; }
int32_t Sprite_Count() {
    const SpriteTableSource* source = SpriteHooks().sprites;
    return source && source->count ? source->count() : 0;
}

int32_t Sprite_GetFrameCount(int32_t index) {
    const SpriteFacts* s = SpriteFacts_Get(index);
    if (!s) return 0;
    // Bitmap and vector sprites store their count; a skeleton's comes from its animation data
    // instead.
    if (s->spriteType != SPRITE_TYPE_SKELETON) return s->numFrames;
    // The length of the default animation, asked of a skeleton made for the question.
    const InstanceSkeletonHooks& hooks = InstanceSkeleton_Get();
    CSkeletonAnimation* k = hooks.make(index);
    // No skeleton could be made, but the sprite exists, so it counts as one frame rather than 0.
    if (!k) return 1;
    // The cast drops any fraction: a length of 24.9 gives 24.
    const int32_t frames = int32_t(hooks.frameCount(k, index));
    // The skeleton belongs to this call and is made anew for each query, so it must be freed
    // before returning.
    hooks.free(k);
    return frames;
}
