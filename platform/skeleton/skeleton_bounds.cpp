/*
 * Collects the world-space outlines of the bounding boxes a skeleton shows and answers point and
 * segment questions about them. An update walks the slots and fills polygons and boundingBoxes in
 * step, so below count the same index in both means the same box. The queries read that snapshot
 * and not the skeleton, so the world transforms must be current before an update, and an update
 * must follow each pose change before the answers match it. The aabb tests are a cheap first
 * check; the polygon tests give the exact answer.
 */
#include "platform/skeleton/skeleton_bounds.h"

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"

#include <algorithm>

spSkeletonBounds* spSkeletonBounds_create() { return new spSkeletonBounds(); }

void spSkeletonBounds_dispose(spSkeletonBounds* bounds) {
    if (!bounds) return;
    // Walks the whole vector rather than the first count entries, since polygons from a busier
    // earlier update are still owned. The attachments in boundingBoxes are not freed here.
    for (spPolygon* p : bounds->polygons) delete p;
    delete bounds;
}

void spSkeletonBounds_update(spSkeletonBounds* bounds, spSkeleton* skeleton, int updateAabb) {
    // Only the count and the box list restart; the polygons stay allocated and are handed out
    // again from index 0.
    bounds->count = 0;
    bounds->boundingBoxes.clear();
    for (spSlot* slot : skeleton->slots) {
        if (!slot->bone->active || !slot->attachment || slot->attachment->type != SP_ATTACHMENT_BOUNDING_BOX) continue;
        auto* box = static_cast<spBoundingBoxAttachment*>(slot->attachment);
        // Polygons and their vertex arrays are kept between updates and only grow, so repeated updates
        // do not allocate.
        if (static_cast<size_t>(bounds->count) == bounds->polygons.size()) bounds->polygons.push_back(new spPolygon());
        spPolygon* polygon = bounds->polygons[static_cast<size_t>(bounds->count++)];
        polygon->count = box->worldVerticesLength;
        // The vector may stay longer than count after a larger box used it, so readers must stop
        // at polygon->count and not at vertices.size(): the floats beyond it are left over from
        // earlier updates.
        if (polygon->vertices.size() < static_cast<size_t>(polygon->count))
            polygon->vertices.resize(static_cast<size_t>(polygon->count));
        spVertexAttachment_computeWorldVertices(box, slot, 0, polygon->count, polygon->vertices.data(), 0, 2);
        bounds->boundingBoxes.push_back(box);
    }
    // Without updateAabb the old minimum and maximum stay, so the aabb tests would then answer for
    // an earlier pose.
    if (!updateAabb) return;
    // Zero without vertices; otherwise seeded from the first vertex, so a box away from the origin
    // does not stretch to reach it.
    bounds->minX = bounds->minY = bounds->maxX = bounds->maxY = 0;
    bool first = true;
    for (int i = 0; i < bounds->count; ++i) {
        const spPolygon* p = bounds->polygons[static_cast<size_t>(i)];
        for (int k = 0; k + 1 < p->count; k += 2) {
            const float x = p->vertices[static_cast<size_t>(k)], y = p->vertices[static_cast<size_t>(k + 1)];
            if (first) {
                bounds->minX = bounds->maxX = x;
                bounds->minY = bounds->maxY = y;
                first = false;
                continue;
            }
            bounds->minX = std::min(bounds->minX, x);
            bounds->minY = std::min(bounds->minY, y);
            bounds->maxX = std::max(bounds->maxX, x);
            bounds->maxY = std::max(bounds->maxY, y);
        }
    }
}

int spSkeletonBounds_aabbContainsPoint(const spSkeletonBounds* b, float x, float y) {
    // Borders count as inside. The count check matters because an empty box is all zeros and would
    // otherwise contain the origin.
    return b->count > 0 && x >= b->minX && x <= b->maxX && y >= b->minY && y <= b->maxY;
}

// A 1 means "maybe". With a box from 0 to 10 on both axes, the segment (-4, 8) to (4, 16) passes
// outside the corner, yet neither end pair is beyond one common side, so the result is 1.
int spSkeletonBounds_aabbIntersectsSegment(const spSkeletonBounds* b, float x1, float y1, float x2, float y2) {
    if (b->count == 0) return 0;
    // Only rejects a segment wholly on one side; the polygon tests that follow decide the rest.
    if ((x1 < b->minX && x2 < b->minX) || (y1 < b->minY && y2 < b->minY) || (x1 > b->maxX && x2 > b->maxX) ||
        (y1 > b->maxY && y2 > b->maxY))
        return 0;
    return 1;
}

int spPolygon_containsPoint(const spPolygon* polygon, float x, float y) {
    // Even-odd rule: count the edges a ray to the right crosses.
    const float* v = polygon->vertices.data();
    // A trailing odd float is ignored. With no points the loop does not run, so the negative prev
    // is never used as an index.
    const int n = polygon->count - polygon->count % 2;
    bool inside = false;
    for (int i = 0, prev = n - 2; i < n; prev = i, i += 2) {
        const float yi = v[i + 1], yp = v[prev + 1];
        // One end must be strictly below y and the other at or above it, so a corner shared by two
        // edges is not counted twice when the outline passes through it. Horizontal edges never
        // qualify, which keeps yp - yi from being zero.
        if ((yi < y && yp >= y) || (yp < y && yi >= y)) {
            const float xi = v[i], xp = v[prev];
            // Toggles for crossings at a smaller x than the point. In a square from 0 to 10, the
            // point (4, 5) has the crossing at x = 0 before it and the one at x = 10 after it: one
            // toggle, so inside.
            if (xi + (y - yi) / (yp - yi) * (xp - xi) < x) inside = !inside;
        }
    }
    return inside;
}

int spPolygon_intersectsSegment(const spPolygon* polygon, float x1, float y1, float x2, float y2) {
    const float* v = polygon->vertices.data();
    const int n = polygon->count - polygon->count % 2;
    const float dx = x1 - x2, dy = y1 - y2;
    for (int i = 0, prev = n - 2; i < n; prev = i, i += 2) {
        const float x3 = v[prev], y3 = v[prev + 1], x4 = v[i], y4 = v[i + 1];
        const float ex = x3 - x4, ey = y3 - y4;
        const float denom = dx * ey - dy * ex;
        // A segment lying along an edge is skipped here too, as is every edge when the segment has
        // zero length.
        if (denom == 0) continue;  // parallel
        // Parameters along the segment (t) and the edge (u) of the crossing point.
        const float t = ((x1 - x3) * ey - (y1 - y3) * ex) / denom;
        // For the segment (0, 5) to (10, 5) and the edge (4, 0) to (4, 10), denom is 100, t is 40
        // / 100 = 0.4 and u is 50 / 100 = 0.5: they meet at (4, 5).
        const float u = ((x1 - x3) * dy - (y1 - y3) * dx) / denom;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 1;
    }
    return 0;
}

// Boxes are tried in the order of skeleton->slots, not in draw order, so where boxes overlap the
// earlier slot in the data wins.
spBoundingBoxAttachment* spSkeletonBounds_containsPoint(const spSkeletonBounds* bounds, float x, float y) {
    for (int i = 0; i < bounds->count; ++i)
        if (spPolygon_containsPoint(bounds->polygons[static_cast<size_t>(i)], x, y))
            return bounds->boundingBoxes[static_cast<size_t>(i)];
    return nullptr;
}

spBoundingBoxAttachment* spSkeletonBounds_intersectsSegment(const spSkeletonBounds* bounds, float x1, float y1,
                                                            float x2, float y2) {
    for (int i = 0; i < bounds->count; ++i)
        if (spPolygon_intersectsSegment(bounds->polygons[static_cast<size_t>(i)], x1, y1, x2, y2))
            return bounds->boundingBoxes[static_cast<size_t>(i)];
    return nullptr;
}

// Matches by address. The polygon remains owned by the bounds and is overwritten by later updates,
// so callers must neither delete it nor keep it as a copy of the pose.
spPolygon* spSkeletonBounds_getPolygon(const spSkeletonBounds* bounds, const spBoundingBoxAttachment* box) {
    for (int i = 0; i < bounds->count; ++i)
        if (bounds->boundingBoxes[static_cast<size_t>(i)] == box) return bounds->polygons[static_cast<size_t>(i)];
    return nullptr;
}
