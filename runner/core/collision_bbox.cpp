// Bounding boxes: computed lazily from the mask sprite's box, origin, scale and angle. In
// integer mode (the collision option) edges are whole pixels and right/bottom are inclusive.
#include <algorithm>
#include <cmath>

#include "runner/core/debug/profiler.h"
#include "runner/core/instance.h"
#include "runner/core/instance_skeleton_hooks.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/object_table.h"

namespace {
// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
float Round(float v) { return std::nearbyint(v); }

// Offsets of the mask rectangle from the instance origin, scaled (before rotation). A nine-slice
// sprite stretches its box by slices; its scaled box has inclusive far edges in integer mode.
struct Offsets {
    float left, top, right, bottom;
};
Offsets MaskOffsets(const SpriteFacts& m, float xscale, float yscale) {
    if (m.NineSliceEnabled()) {
        SpriteBox b;
        m.GetScaledBBox(&b, xscale, yscale);
        // Turns the inclusive far edges into exclusive ones, to match what the plain sprite branch
        // below returns.
        const float e = Instance_IntegerCollisions() ? 1.0f : 0.0f;
        return {b.left, b.top, b.right + e, b.bottom + e};
    }
    const SpriteBox& box = m.bbox;
    float ox = static_cast<float>(m.xOrigin), oy = static_cast<float>(m.yOrigin);
    // The + 1 makes the far edges exclusive: a box from 0 to 15 with origin 8 at scale 2 gives -16
    // and 16, 32 wide. A negative scale leaves left greater than right, so callers must not rely
    // on their order.
    return {xscale * (std::min(box.left, box.right) - ox), yscale * (std::min(box.top, box.bottom) - oy),
            xscale * (std::max(box.left, box.right) - ox + 1), yscale * (std::max(box.top, box.bottom) - oy + 1)};
}

bool Finite(const InstanceBox& b) {
    return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
}
}  // namespace

// Refreshes bbox only when needed: a dirty flag leads straight to the recomputation, while a clean
// one without a collision skeleton keeps the stored box.
void CInstance::UpdateBoundingBox(bool updateTree) {
    GetMaskSkeleton();  // a mask skeleton made or dropped makes the box out of date
    if (!(instanceFlags & INSTANCE_FLAG_BBOX_DIRTY)) {
        // A skeleton's box moves with its pose: only a pose that changed anything needs a new box.
        CSkeletonAnimation* k = GetCollisionSkeleton();
        if (!k || !InstanceSkeleton_Get().pose(k, CollisionPose())) return;
    }
    ComputeBoundingBox(updateTree);
}

void CInstance::ComputeBoundingBox(bool updateTree) {
    ProfileScope mark(kProfileGroupEngine, kMarkComputeBoundingBox);
    // Copied before a branch overwrites bbox, because the tree update is handed the previous box.
    const InstanceBox old = bbox;
    const bool integer = Instance_IntegerCollisions();
    const SpriteFacts* m = SpriteFacts_Get(MaskSprite());
    if (CSkeletonAnimation* k = m ? GetCollisionSkeleton() : nullptr) {
        SpriteBox box;
        // Cleared before the hook runs, so a mark set again during that call survives until the
        // next update.
        instanceFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        // Keyed events of a mask skeleton reach no instance.
        CInstance* current = k == maskSkeleton ? nullptr : this;
        if (!InstanceSkeleton_Get().boundingBox(k, current, CollisionPose(), &box)) {
            bbox = {x, y, x, y};
            instanceFlags &= ~INSTANCE_FLAG_PRECISE;
            return;
        }
        bbox = {box.left, box.top, box.right, box.bottom};
        instanceFlags |= INSTANCE_FLAG_PRECISE;
        if (updateTree) UpdateCollisionTree(old);
        return;
    }
    if (!m) {
        // Without a mask sprite the box shrinks to the instance's position, and the tree is not
        // updated even if updateTree is true.
        bbox = {x, y, x, y};
        instanceFlags &= ~(INSTANCE_FLAG_PRECISE | INSTANCE_FLAG_BBOX_DIRTY);
        return;
    }
    if (imageAngle != 0) {
        Offsets o = MaskOffsets(*m, imageXScale, imageYScale);
        float a = imageAngle * kInstancePi / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        // The horizontal and vertical offsets vary independently, so the extremes of the two terms
        // can be added without rotating four corners. At 90 degrees, offsets 0 to 10 across and 0
        // to 4 down give x to x + 4 and y - 10 to y.
        bbox.left = x + std::min(c * o.left, c * o.right) + std::min(s * o.top, s * o.bottom);
        bbox.right = x + std::max(c * o.left, c * o.right) + std::max(s * o.top, s * o.bottom);
        bbox.top = y + std::min(c * o.top, c * o.bottom) - std::max(s * o.left, s * o.right);
        bbox.bottom = y + std::max(c * o.top, c * o.bottom) - std::min(s * o.left, s * o.right);
        if (integer) {
            bbox.left = Round(bbox.left);
            bbox.top = Round(bbox.top);
            // The offsets had exclusive far edges; after rounding, 1 comes off to make them
            // inclusive, so x to x + 4 becomes x to x + 3, four pixels.
            bbox.right = Round(bbox.right) - 1;
            bbox.bottom = Round(bbox.bottom) - 1;
        }
    } else if (m->NineSliceEnabled()) {
        SpriteBox b;
        m->GetScaledBBox(&b, imageXScale, imageYScale);
        // Only shifted into place: the far edges are already inclusive in integer mode, and taking
        // 1 off again would lose a pixel.
        bbox = {b.left + x, b.top + y, b.right + x, b.bottom + y};
    } else {
        float ox = static_cast<float>(m->xOrigin), oy = static_cast<float>(m->yOrigin);
        bbox.left = (m->bbox.left - ox) * imageXScale + x;
        // Measured from the left edge by the scaled width: box 0 to 15, origin 8, scale 2 and x
        // 100 give left 84 and right 116, which integer mode later makes 115.
        bbox.right = bbox.left + imageXScale * (m->bbox.right - m->bbox.left + 1);
        bbox.top = (m->bbox.top - oy) * imageYScale + y;
        bbox.bottom = bbox.top + imageYScale * (m->bbox.bottom - m->bbox.top + 1);
        if (integer) {
            bbox.left = Round(bbox.left);
            bbox.right = Round(bbox.right);
            bbox.top = Round(bbox.top);
            bbox.bottom = Round(bbox.bottom);
        }
        // A negative scale puts the edges the wrong way round. The swap must come before the 1 is
        // taken off: at scale -1 the same box gives 108 and 92, then 92 to 107, 16 pixels; the
        // other order would give 91 to 108.
        if (bbox.left > bbox.right) std::swap(bbox.left, bbox.right);
        if (bbox.top > bbox.bottom) std::swap(bbox.top, bbox.bottom);
        if (integer) {
            bbox.right -= 1;
            bbox.bottom -= 1;
        }
    }
    instanceFlags = m->collisionKind == SPRITE_COLLISION_PRECISE ? instanceFlags | INSTANCE_FLAG_PRECISE
                                                                 : instanceFlags & ~INSTANCE_FLAG_PRECISE;
    instanceFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    // A NaN or infinite position, scale or angle ends up here. The dirty flag is already cleared,
    // so the error is not raised again until the box is next marked dirty, and the bad box is kept
    // out of the tree.
    if (!Finite(bbox)) {
        const char* name = object ? object->name : nullptr;
        if (object)
            Error_Raise("Attempting to set Instance id %d with Object Index %d (%s) with invalid bound top %f bottom %f left %f right %f\n",
                        id, objectIndex, name ? name : "(null)", bbox.top, bbox.bottom, bbox.left, bbox.right);
        else
            Error_Raise("Attempting to set Instance id %d with Object Index %d with invalid bound top %f bottom %f left %f right %f\n",
                        id, objectIndex, bbox.top, bbox.bottom, bbox.left, bbox.right);
        return;
    }
    if (updateTree) UpdateCollisionTree(old);
}

// Gives the four rotated corners, from left-top through right-top and right-bottom to left-bottom.
// It works from the sprite and the instance's transform, so bbox need not be up to date; without a
// mask sprite all four corners are (x, y).
void CInstance::GetOrientedBox(OrientedBox* out) {
    const SpriteFacts* m = SpriteFacts_Get(MaskSprite());
    Offsets o = m ? MaskOffsets(*m, imageXScale, imageYScale) : Offsets{0, 0, 0, 0};
    // Negated because y grows downwards: at 90 degrees the offset (10, 0) lands at (x, y - 10), in
    // line with the bounding box above.
    float a = -imageAngle * kInstancePi / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    const float cx[4] = {o.left, o.right, o.right, o.left};
    const float cy[4] = {o.top, o.top, o.bottom, o.bottom};
    for (int i = 0; i < 4; ++i) {
        out->x[i] = x + c * cx[i] - s * cy[i];
        out->y[i] = y + s * cx[i] + c * cy[i];
    }
}
