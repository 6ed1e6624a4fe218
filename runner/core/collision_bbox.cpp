// Bounding boxes: computed lazily from the mask sprite's box, origin, scale and angle. In
// integer mode (the collision option) edges are whole pixels and right/bottom are inclusive.
#include <algorithm>
#include <cmath>

#include "runner/core/instance.h"
#include "runner/core/standins/sprite_facts.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/object_table.h"

namespace {
float Round(float v) { return std::nearbyint(v); }

// Offsets of the mask rectangle from the instance origin, scaled (before rotation).
struct Offsets {
    float left, top, right, bottom;
};
Offsets MaskOffsets(const SpriteFacts& m, float xscale, float yscale) {
    float ox = static_cast<float>(m.originX), oy = static_cast<float>(m.originY);
    return {xscale * (std::min(m.bboxLeft, m.bboxRight) - ox), yscale * (std::min(m.bboxTop, m.bboxBottom) - oy),
            xscale * (std::max(m.bboxLeft, m.bboxRight) - ox + 1), yscale * (std::max(m.bboxTop, m.bboxBottom) - oy + 1)};
}

bool Finite(const InstanceBox& b) {
    return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
}
}  // namespace

void CInstance::UpdateBoundingBox(bool updateTree) {
    if (instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) ComputeBoundingBox(updateTree);
}

void CInstance::ComputeBoundingBox(bool updateTree) {
    const InstanceBox old = bbox;
    const bool integer = Instance_IntegerCollisions();
    const SpriteFacts* m = Sprite_Get(MaskSprite());
    if (!m) {
        bbox = {x, y, x, y};
        instanceFlags &= ~(INSTANCE_FLAG_PRECISE | INSTANCE_FLAG_BBOX_DIRTY);
        return;
    }
    if (imageAngle != 0) {
        Offsets o = MaskOffsets(*m, imageXScale, imageYScale);
        float a = imageAngle * kInstancePi / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        bbox.left = x + std::min(c * o.left, c * o.right) + std::min(s * o.top, s * o.bottom);
        bbox.right = x + std::max(c * o.left, c * o.right) + std::max(s * o.top, s * o.bottom);
        bbox.top = y + std::min(c * o.top, c * o.bottom) - std::max(s * o.left, s * o.right);
        bbox.bottom = y + std::max(c * o.top, c * o.bottom) - std::min(s * o.left, s * o.right);
        if (integer) {
            bbox.left = Round(bbox.left);
            bbox.top = Round(bbox.top);
            bbox.right = Round(bbox.right) - 1;
            bbox.bottom = Round(bbox.bottom) - 1;
        }
    } else {
        float ox = static_cast<float>(m->originX), oy = static_cast<float>(m->originY);
        bbox.left = (m->bboxLeft - ox) * imageXScale + x;
        bbox.right = bbox.left + imageXScale * (m->bboxRight - m->bboxLeft + 1);
        bbox.top = (m->bboxTop - oy) * imageYScale + y;
        bbox.bottom = bbox.top + imageYScale * (m->bboxBottom - m->bboxTop + 1);
        if (integer) {
            bbox.left = Round(bbox.left);
            bbox.right = Round(bbox.right);
            bbox.top = Round(bbox.top);
            bbox.bottom = Round(bbox.bottom);
        }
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

void CInstance::GetOrientedBox(OrientedBox* out) {
    const SpriteFacts* m = Sprite_Get(MaskSprite());
    Offsets o = m ? MaskOffsets(*m, imageXScale, imageYScale) : Offsets{0, 0, 0, 0};
    float a = -imageAngle * kInstancePi / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    const float cx[4] = {o.left, o.right, o.right, o.left};
    const float cy[4] = {o.top, o.top, o.bottom, o.bottom};
    for (int i = 0; i < 4; ++i) {
        out->x[i] = x + c * cx[i] - s * cy[i];
        out->y[i] = y + s * cx[i] + c * cy[i];
    }
}
