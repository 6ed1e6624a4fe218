// Collision through a skeleton's bounding-box polygons, posed first: points, segments, rectangles,
// ellipses, other skeletons and other sprites' precise masks.
#include <algorithm>
#include <cmath>

#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_bounds.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_skeleton_hooks.h"

namespace {

// Update's own result is dropped, since the tests only need to know whether bounds exist. Each
// collision test has to check this result before it reads k->bounds.
bool Posed(CSkeletonAnimation* k, const SkeletonPose& p) {
    k->Update(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    return k->bounds != nullptr;
}

bool Point(CSkeletonAnimation* k, const SkeletonPose& p, float px, float py) {
    return Posed(k, p) && spSkeletonBounds_containsPoint(k->bounds, px, py);
}

bool Segment(const spSkeletonBounds* b, float x1, float y1, float x2, float y2) {
    return spSkeletonBounds_intersectsSegment(b, x1, y1, x2, y2) != nullptr;
}

bool Line(CSkeletonAnimation* k, const SkeletonPose& p, float x1, float y1, float x2, float y2) {
    return Posed(k, p) && Segment(k->bounds, x1, y1, x2, y2);
}

// The diagonal, then the four sides: a rectangle wholly inside a polygon (or around one) crosses none.
bool Rectangle(CSkeletonAnimation* k, const SkeletonPose& p, const SpriteBox& r) {
    if (!Posed(k, p)) return false;
    const spSkeletonBounds* b = k->bounds;
    return Segment(b, r.left, r.top, r.right, r.bottom) || Segment(b, r.left, r.top, r.right, r.top) ||
           Segment(b, r.right, r.top, r.right, r.bottom) || Segment(b, r.right, r.bottom, r.left, r.bottom) ||
           Segment(b, r.left, r.bottom, r.left, r.top);
}

// Every whole point of the ellipse inside both its box and the polygons' box, mapped into the
// skeleton's frame to skip those outside it.
bool Ellipse(CSkeletonAnimation* k, const SkeletonPose& p, const SpriteBox& e) {
    // From here the work runs from cheap to costly: the overlap of the two boxes, the ellipse
    // equation, the skeleton's frame, and last the polygons.
    if (!Posed(k, p)) return false;
    const spSkeletonBounds* b = k->bounds;
    const double cx = (e.left + e.right) / 2.0, cy = (e.top + e.bottom) / 2.0;
    const double rx = (e.right - e.left) / 2.0, ry = (e.bottom - e.top) / 2.0;
    // D and E are the skeleton's origin measured from the top left of the polygons' box: a
    // skeleton at x 100 with minX 80 gives D = 20.
    const double D = k->skeleton->x - b->minX, E = k->skeleton->y - b->minY;
    const double W = b->maxX - b->minX, H = b->maxY - b->minY;
    const bool plain = p.xscale == 1 && p.yscale == 1 && std::fabs(p.angle) < 0.0001f;
    // The angle is in degrees and is negated because y grows downward.
    const double theta = -double(p.angle) * double(3.1415927f) / 180.0, s = std::sin(theta), c = std::cos(theta);
    // Only the overlap of the two boxes is walked, with both ends truncated: 10.7 to 14.2 visits
    // 10 to 14. Boxes that lie apart give a start beyond the end, so the loop doesn't run.
    for (int i = int(std::max(b->minX, e.left)); i <= int(std::min(b->maxX, e.right)); ++i)
        for (int j = int(std::max(b->minY, e.top)); j <= int(std::min(b->maxY, e.bottom)); ++j) {
            // Offsets from the centre in units of the radii, so the rim is at 1. With cx 10 and rx
            // 4, i = 13 gives dx 0.75; a dy of 0.5 sums to 0.8125 and stays, a dy of 0.75 sums to
            // 1.125 and is skipped.
            const double dx = (i - cx) / rx, dy = (j - cy) / ry;
            if (dx * dx + dy * dy > 1) continue;
            double u, v;
            if (plain) {
                u = i - int(p.x - D - 0.5), v = j - int(p.y - E - 0.5);
            } else {
                // The inverse of the pose: rotate back about (p.x, p.y), divide by the scale, then
                // shift by D and E. At angle 90, s is -1 and c is 0, so a point 10 above the
                // origin comes out 10 along x, or 5 with an xscale of 2.
                u = int(std::floor(((j - p.y) * s + (i - p.x) * c) / p.xscale + D));
                v = int(std::floor(((j - p.y) * c - (i - p.x) * s) / p.yscale + E));
            }
            if (u < 0 || u >= W || v < 0 || v >= H) continue;
            if (spSkeletonBounds_containsPoint(b, float(i), float(j))) return true;
        }
    return false;
}

// An edge of one of the other's polygons crossed by one of this skeleton's.
bool Skeletons(CSkeletonAnimation* k, const SkeletonPose& p, CSkeletonAnimation* other, const SkeletonPose& op) {
    // Both must be posed before any polygon is read, and they must be two separate skeletons,
    // since posing the second would otherwise overwrite the first.
    if (!Posed(k, p) || !Posed(other, op)) return false;
    const spSkeletonBounds* o = other->bounds;
    for (int n = 0; n < o->count; ++n) {
        const spPolygon* poly = o->polygons[size_t(n)];
        for (int v = 0; v + 1 < poly->count; v += 2) {
            // The vertices are x, y pairs in one flat array and count is in floats, so the last
            // vertex joins back to the first: with count 8, v = 6 gives w = 0.
            const int w = v + 2 < poly->count ? v + 2 : 0;
            if (Segment(k->bounds, poly->vertices[size_t(v)], poly->vertices[size_t(v + 1)], poly->vertices[size_t(w)],
                        poly->vertices[size_t(w + 1)]))
                return true;
        }
    }
    return false;
}

bool Mask(CSkeletonAnimation* k, const SkeletonPose& p, const SpriteFacts* facts, const SpriteBox& box, int32_t frame,
          const SkeletonPose& o) {
    // The cast is unchecked, so the facts passed in have to belong to a CSprite.
    const auto* other = static_cast<const CSprite*>(facts);
    if (!other || other->numFrames <= 0 || !Posed(k, p)) return false;
    const uint8_t* mask = other->GetCollisionMask(frame);
    const spSkeletonBounds* b = k->bounds;
    // This is the angle of the other sprite, o, not of the skeleton's pose p: the points are taken
    // back into the mask's pixels.
    const double theta = -double(o.angle) * 0.017453292, s = std::sin(theta), c = std::cos(theta);
    for (int i = int(std::max(b->minX, box.left)); i <= int(std::min(b->maxX, box.right)); ++i)
        for (int j = int(std::max(b->minY, box.top)); j <= int(std::min(b->maxY, box.bottom)); ++j) {
            // Rotation and scale are undone and the origin added: with o.x 100, xscale 2, xOrigin
            // 16 and no angle, i = 110 reads mask column 21.
            const int mx = int(((j - o.y) * s + (i - o.x) * c) / o.xscale + other->xOrigin);
            const int my = int(((j - o.y) * c - (i - o.x) * s) / o.yscale + other->yOrigin);
            if (other->TestMaskPixel(mx, my, mask) && spSkeletonBounds_containsPoint(b, float(i), float(j))) return true;
        }
    return false;
}

// Unlike Posed, this hands back what Update returns and doesn't look at the bounds.
bool Pose(CSkeletonAnimation* k, const SkeletonPose& p) {
    return k->Update(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
}

// The box of the polygons, the instance (or none, for a mask skeleton) current meanwhile; its
// sprite gives the rate.
bool BoundingBox(CSkeletonAnimation* k, CInstance* instance, const SkeletonPose& p, SpriteBox* out) {
    // A reference to the shared pointer itself, so the assignments below change the global state.
    // It must be put back before any return.
    CInstance*& current = Assets_State().drawInstance;
    CInstance* previous = current;
    current = instance;
    const CSprite* sprite = instance ? Sprite_Get(instance->spriteIndex) : nullptr;
    k->Update(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, sprite);
    current = previous;
    // With no polygons the result is false and out is left untouched.
    if (!k->bounds || k->bounds->count == 0) return false;
    *out = SpriteBox{k->bounds->minX, k->bounds->minY, k->bounds->maxX, k->bounds->maxY};
    return true;
}

}  // namespace

// The functions above are local to their namespace, so this table is how other code reaches them.
void SkeletonCollision_Fill(InstanceSkeletonHooks* hooks) {
    hooks->pose = Pose;
    hooks->boundingBox = BoundingBox;
    hooks->collidePoint = Point;
    hooks->collideRectangle = Rectangle;
    hooks->collideLine = Line;
    hooks->collideEllipse = Ellipse;
    hooks->collideSkeleton = Skeletons;
    hooks->collideMask = Mask;
}
