// Point, rectangle, line, ellipse and instance tests: the box first, then the rotated rectangle
// (collision kind 2), then the sprite's per-pixel test only when asked for precision and the shape
// is precise (0x200). Margins differ between float and integer mode on purpose: integer boxes store
// right and bottom one less. In integer mode positions and shapes go to the sprite rounded.
#include <algorithm>
#include <cmath>

#include "runner/core/debug/profiler.h"
#include "runner/core/collision_oriented_box.h"
#include "runner/core/instance.h"
#include "runner/core/instance_skeleton_hooks.h"
#include "runner/core/sprite_facts.h"

namespace {
// The shared prelude: refreshed box, live instance, a mask sprite with frames.
const SpriteFacts* PreludeSprite(CInstance* self) {
    self->UpdateBoundingBox(true);
    // Null stands for a dead instance as well as for a mask without frames, and the callers answer
    // both with no collision.
    if (self->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED)) return nullptr;
    const SpriteFacts* m = SpriteFacts_Get(self->MaskSprite());
    return m && m->numFrames > 0 ? m : nullptr;
}

const SpriteFacts* MaskWithFrames(const CInstance* i) {
    const SpriteFacts* m = SpriteFacts_Get(i->MaskSprite());
    return m && m->numFrames > 0 ? m : nullptr;
}

// The fraction is dropped, so an imageIndex of 2.9 tests frame 2.
int32_t Frame(const CInstance* i) { return static_cast<int32_t>(i->imageIndex); }
SpriteBox Box(const InstanceBox& b) { return {b.left, b.top, b.right, b.bottom}; }
// Rounded to the nearest integer, ties to even (the current rounding mode).
int32_t Round(float v) { return static_cast<int32_t>(std::nearbyint(v)); }
SpriteBox RoundedBox(float minx, float miny, float maxx, float maxy) {
    return {std::nearbyint(minx), std::nearbyint(miny), std::nearbyint(maxx), std::nearbyint(maxy)};
}
}  // namespace

bool CInstance::CollidePoint(float px, float py, bool precise) {
    const bool integer = Instance_IntegerCollisions();
    UpdateBoundingBox(true);
    const float e = integer ? 1.0f : 0.0f;
    // The margin makes the last stored pixel count in integer mode: with right at 31, a px of 31.5
    // is below 32 and stays in. In float mode the right and bottom edges themselves are outside,
    // while left and top are inside.
    if (px >= bbox.right + e || px < bbox.left || py >= bbox.bottom + e || py < bbox.top) return false;
    const SpriteFacts* m = PreludeSprite(this);
    if (!m) return false;
    if (m->collisionKind == SPRITE_COLLISION_ROTATED_RECT) {
        OrientedBox box;
        GetOrientedBox(&box);
        if (!OrientedBox_ContainsPoint(box, px, py)) return false;
    }
    if (!precise) return true;
    // Asked before the mask's kind, so an instance with a collision skeleton is judged by it even
    // when the mask sprite is not precise.
    if (CSkeletonAnimation* k = GetCollisionSkeleton()) return InstanceSkeleton_Get().collidePoint(k, CollisionPose(), px, py);
    if (m->collisionKind != SPRITE_COLLISION_PRECISE) return true;
    if (integer)
        return m->CollidePointInt(Frame(this), Box(bbox), Round(x), Round(y), imageXScale, imageYScale, imageAngle,
                                  Round(px), Round(py));
    // The float test takes the position truncated toward zero.
    return m->CollidePoint(Frame(this), Box(bbox), static_cast<int32_t>(x), static_cast<int32_t>(y), imageXScale,
                           imageYScale, imageAngle, px, py);
}

bool CInstance::CollideRectangle(float x1, float y1, float x2, float y2, bool precise) {
    const bool integer = Instance_IntegerCollisions();
    UpdateBoundingBox(true);
    const float e = integer ? 1.0f : 0.0f;
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    // The corners may come in any order, hence the min and max above. Touching the box's left or
    // top edge passes; in float mode touching its right or bottom edge does not.
    if (minx >= bbox.right + e || bbox.left > maxx || miny >= bbox.bottom + e || bbox.top > maxy) return false;
    const SpriteFacts* m = PreludeSprite(this);
    if (!m) return false;
    if (m->collisionKind == SPRITE_COLLISION_ROTATED_RECT) {
        OrientedBox box;
        GetOrientedBox(&box);
        if (!OrientedBox_Overlaps(box, OrientedBox_FromRect(minx, miny, maxx, maxy))) return false;
    }
    // Precision depends here on the instance's own flag, where CollidePoint looks at the sprite's
    // collision kind. Without it the answer comes from the boxes alone.
    if (precise && (instanceFlags & INSTANCE_FLAG_PRECISE)) {
        if (CSkeletonAnimation* k = GetCollisionSkeleton())
            return InstanceSkeleton_Get().collideRectangle(
                k, CollisionPose(), integer ? RoundedBox(minx, miny, maxx, maxy) : SpriteBox{minx, miny, maxx, maxy});
        if (integer)
            return m->CollideRectangleInt(Frame(this), Box(bbox), Round(x), Round(y), imageXScale, imageYScale,
                                          imageAngle, RoundedBox(minx, miny, maxx, maxy));
        return m->CollideRectangle(Frame(this), Box(bbox), x, y, imageXScale, imageYScale, imageAngle,
                                   {minx, miny, maxx, maxy});
    }
    if (integer) return true;
    // In float mode the shared area must also reach across a rounding step on both axes. An
    // overlap from 10.1 to 10.4 rounds to 10 at both ends and is no hit; one from 10.4 to 10.6
    // gives 10 and 11 and counts.
    return std::floor(std::max(minx, bbox.left) + 0.5f) != std::floor(std::min(maxx, bbox.right) + 0.5f) &&
           std::floor(std::max(miny, bbox.top) + 0.5f) != std::floor(std::min(maxy, bbox.bottom) + 0.5f);
}

bool CInstance::CollideLine(float x1, float y1, float x2, float y2, bool precise) {
    const bool integer = Instance_IntegerCollisions();
    UpdateBoundingBox(true);
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (integer) {
        if (minx >= bbox.right + 1 || bbox.left > maxx || miny >= bbox.bottom + 1 || bbox.top > maxy) return false;
    } else if (bbox.right <= minx || bbox.left > maxx || bbox.bottom <= miny || bbox.top > maxy) {
        return false;
    }
    const SpriteFacts* m = PreludeSprite(this);
    if (!m) return false;
    // How far past the stored right edge the line is kept when it is clipped: a whole pixel in
    // integer mode, a hair inside the edge in float mode.
    const float margin = integer ? 1.0f : -0.00001f;
    // The clipping below moves the first point to the left edge and the second to the right one,
    // so the ends must run left to right. Both coordinates swap together to keep the same line.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Slides the start along the line to the box's left edge. For (0, 0) to (10, 20) and left 5,
    // y1 becomes 0 + 5 * 20 / 10 = 10. y1 is computed before x1 is overwritten because it needs
    // the old x1. A vertical line is left alone, as its slope would divide by zero.
    if (bbox.left > x1 && x2 != x1) {
        y1 = y1 + (bbox.left - x1) * (y2 - y1) / (x2 - x1);
        x1 = bbox.left;
    }
    const float r = bbox.right + margin;
    // The start may already be clipped, but it still lies on the same line, so the slope holds.
    // From (5, 10) to (10, 20) with r at 8, y2 becomes 20 - 2 * 10 / 5 = 16.
    if (x2 > r && x2 != x1) {
        y2 = y2 + (r - x2) * (y2 - y1) / (x2 - x1);
        x2 = r;
    }
    // A diagonal can pass the bounds test and still miss the box at a corner. Once clipped to the
    // box's width, it misses when both ends lie above the top or both lie below the bottom.
    if (y1 < bbox.top && y2 < bbox.top) return false;
    if (integer ? (y1 >= bbox.bottom + 1 && y2 >= bbox.bottom + 1) : (y1 > bbox.bottom && y2 > bbox.bottom)) return false;
    if (m->collisionKind == SPRITE_COLLISION_ROTATED_RECT) {
        OrientedBox box;
        GetOrientedBox(&box);
        if (!OrientedBox_OverlapsLine(box, x1, y1, x2, y2)) return false;
    }
    if (!precise || !(instanceFlags & INSTANCE_FLAG_PRECISE)) return true;
    if (CSkeletonAnimation* k = GetCollisionSkeleton()) {
        if (integer) return InstanceSkeleton_Get().collideLine(k, CollisionPose(), Round(x1), Round(y1), Round(x2), Round(y2));
        // The clipped ends are passed on, so the skeleton and sprite tests see only the part of
        // the line within the box's width.
        return InstanceSkeleton_Get().collideLine(k, CollisionPose(), x1, y1, x2, y2);
    }
    if (integer)
        return m->CollideLineInt(Frame(this), Box(bbox), Round(x), Round(y), imageXScale, imageYScale, imageAngle,
                                 Round(x1), Round(y1), Round(x2), Round(y2));
    return m->CollideLine(Frame(this), Box(bbox), x, y, imageXScale, imageYScale, imageAngle, x1, y1, x2, y2);
}

bool CInstance::CollideEllipse(float x1, float y1, float x2, float y2, bool precise) {
    const bool integer = Instance_IntegerCollisions();
    UpdateBoundingBox(true);
    const float e = integer ? 1.0f : -0.00001f;
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (minx >= bbox.right + e || bbox.left > maxx || miny >= bbox.bottom + e || bbox.top > maxy) return false;
    // An ellipse that is flat after rounding is tested as a rectangle: x from 10.2 to 10.4 rounds
    // to 10 twice. This also keeps rx and ry above zero for the divisions in the corner test.
    if (std::rint(x1) == std::rint(x2) || std::rint(y1) == std::rint(y2)) return CollideRectangle(x1, y1, x2, y2, precise);
    const SpriteFacts* m = PreludeSprite(this);
    if (!m) return false;
    const double L = std::rint(minx), T = std::rint(miny), R = std::rint(maxx), B = std::rint(maxy);
    const float cxr = (x1 + x2) / 2, cyr = (y1 + y2) / 2;
    const bool spansX = bbox.left <= cxr && cxr <= bbox.right;
    const bool spansY = bbox.top <= cyr && cyr <= bbox.bottom;
    // When the centre lies outside the box's range on both axes, the box's nearest point is a
    // corner, so some corner must be inside the ellipse. With bounds 0 to 20 both ways, a nearest
    // corner at (18, 18) gives 0.64 + 0.64 = 1.28 and misses, while (16, 16) gives 0.72 and hits.
    // If the centre is within either range, the bounds test above is enough.
    if (!spansX && !spansY) {
        const double cx = (L + R) / 2, cy = (T + B) / 2, rx = (R - L) / 2, ry = (B - T) / 2;
        auto inside = [&](double px, double py) {
            double dx = (px - cx) / rx, dy = (py - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        };
        if (!inside(bbox.left, bbox.top) && !inside(bbox.left, bbox.bottom) && !inside(bbox.right, bbox.top) &&
            !inside(bbox.right, bbox.bottom))
            return false;
    }
    if (m->collisionKind == SPRITE_COLLISION_ROTATED_RECT) {
        OrientedBox box;
        GetOrientedBox(&box);
        if (!OrientedBox_OverlapsEllipse(box, cxr, cyr, std::fabs(x1 - x2) / 2, std::fabs(y2 - y1) / 2)) return false;
    }
    if (!precise || !(instanceFlags & INSTANCE_FLAG_PRECISE)) return true;
    if (CSkeletonAnimation* k = GetCollisionSkeleton()) {
        SkeletonPose pose = CollisionPose();
        // The ellipse bounds are rounded in both modes, so the pose is rounded too and both stay
        // on the same grid.
        pose.x = float(Round(x)), pose.y = float(Round(y));
        return InstanceSkeleton_Get().collideEllipse(k, pose, {float(L), float(T), float(R), float(B)});
    }
    return m->CollideEllipse(Frame(this), Box(bbox), Round(x), Round(y), imageXScale, imageYScale, imageAngle,
                             {float(L), float(T), float(R), float(B)});
}

bool CInstance::CollideInstance(CInstance* other, bool refresh) {
    ProfileScope mark(kProfileGroupEngine, kMarkCollisionInstance);
    if (!other || other == this) return false;
    const uint32_t dead = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED;
    if ((instanceFlags & dead) || (other->instanceFlags & dead)) return false;
    if (GetCollisionSkeleton()) return CollideSkeletonInstance(other, true);
    // The roles are swapped so that the instance whose method runs is one with a collision
    // skeleton. Both skeleton paths refresh the two boxes themselves, whatever refresh says.
    if (other->GetCollisionSkeleton()) return other->CollideSkeletonInstance(this, true);
    // With refresh false the stored boxes are used as they are, so the caller must have brought
    // them up to date.
    if (refresh) {
        other->UpdateBoundingBox(true);
        UpdateBoundingBox(true);
    }
    const bool integer = Instance_IntegerCollisions();
    const float e = integer ? 1.0f : 0.0f;
    const InstanceBox& a = bbox;
    const InstanceBox& b = other->bbox;
    // Boxes that merely meet do not collide. In float mode a right edge of 10 against a left edge
    // of 10 is a miss; in integer mode right 9 and left 10 miss, and right 9 and left 9 share a
    // pixel.
    if (b.left >= a.right + e || a.left >= b.right + e || b.top >= a.bottom + e || a.top >= b.bottom + e) return false;
    const SpriteFacts* ma = MaskWithFrames(this);
    const SpriteFacts* mb = MaskWithFrames(other);
    if (!ma || !mb) return false;
    const bool rotatedA = ma->collisionKind == SPRITE_COLLISION_ROTATED_RECT;
    const bool rotatedB = mb->collisionKind == SPRITE_COLLISION_ROTATED_RECT;
    const bool preciseAny = ma->collisionKind == SPRITE_COLLISION_PRECISE || mb->collisionKind == SPRITE_COLLISION_PRECISE;
    // The upright box around a turned sprite has empty corners. The rotated boxes rule those out
    // before the per-pixel test, and for two masks that are not precise they refine the box
    // result.
    if (rotatedA || rotatedB || (preciseAny && (imageAngle != 0 || other->imageAngle != 0))) {
        OrientedBox oa, ob;
        GetOrientedBox(&oa);
        other->GetOrientedBox(&ob);
        if (!OrientedBox_Overlaps(oa, ob)) return false;
    }
    // One precise mask is enough to send the pair to the sprite test. Positions are passed without
    // Round here, even in integer mode.
    if (preciseAny) {
        if (integer)
            return ma->CollideSpriteInt(Frame(this), Box(a), x, y, imageXScale, imageYScale, imageAngle, mb,
                                        Frame(other), Box(b), other->x, other->y, other->imageXScale,
                                        other->imageYScale, other->imageAngle);
        return ma->CollideSprite(Frame(this), Box(a), x, y, imageXScale, imageYScale, imageAngle, mb, Frame(other),
                                 Box(b), other->x, other->y, other->imageXScale, other->imageYScale,
                                 other->imageAngle);
    }
    if (integer) return true;
    // The smaller offset on the low side lets an overlap that starts exactly on a half count: 10.5
    // to 11 gives 10 and 11, where 0.5 would give 11 twice. An overlap from 10.1 to 10.4 still
    // gives 10 twice and is no hit.
    return std::floor(std::max(a.left, b.left) + 0.49999f) != std::floor(std::min(a.right, b.right) + 0.5f) &&
           std::floor(std::max(a.top, b.top) + 0.49999f) != std::floor(std::min(a.bottom, b.bottom) + 0.5f);
}

bool CInstance::CollideSkeletonInstance(CInstance* other, bool precise) {
    UpdateBoundingBox(true);
    other->UpdateBoundingBox(true);
    const float b = Instance_IntegerCollisions() ? 1.0f : -0.00001f;
    const InstanceBox& a = bbox;
    const InstanceBox& o = other->bbox;
    if (o.left >= a.right + b || a.left >= o.right + 1 || o.top >= a.bottom + b || a.top >= o.bottom + 1) return false;
    const SpriteFacts* mo = MaskWithFrames(other);
    if (!mo) return false;
    // Without precision the boxes and a usable mask on the other instance decide, and the skeleton
    // is not consulted.
    if (!precise) return true;
    CSkeletonAnimation* k = GetCollisionSkeleton();
    if (!k) return false;
    if (CSkeletonAnimation* ko = other->GetCollisionSkeleton())
        return InstanceSkeleton_Get().collideSkeleton(k, CollisionPose(), ko, other->CollisionPose());
    // Here the other mask is not precise and has no skeleton, so the box overlap already found
    // counts as the hit.
    if (mo->collisionKind != SPRITE_COLLISION_PRECISE) return true;
    const SkeletonPose transform{0, other->x, other->y, other->imageXScale, other->imageYScale, other->imageAngle};
    return InstanceSkeleton_Get().collideMask(k, CollisionPose(), mo, Box(o), Frame(other), transform);
}
