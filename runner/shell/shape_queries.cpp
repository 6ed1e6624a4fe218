// collision_point, collision_circle, collision_rectangle and collision_line.
#include "runner/shell/shape_queries.h"

#include <algorithm>
#include <utility>

#include "runner/core/collision_trees.h"
#include "runner/core/instance.h"
#include "runner/shell/room_instances.h"
#include "runner/shell/collision_query.h"

namespace {
// Calls hit for each candidate of a list walk; stops at the first match unless a list is given.
template <class Hit>
CInstance* Walk(const ShapeQuery& q, Hit&& hit, bool spaceMatters, int space) {
    CInstance* caller = Instance_From(q.self);
    for (CInstance* i : Collision_TargetList(q.target)) {
        if (!Instance_IsLive(i) || (q.notme && i == caller)) continue;
        if (spaceMatters && Instance_GetCollisionSpace(i) != space) continue;
        if (!hit(i)) continue;
        // With a list, every match is appended and the walk ends in null, so the caller must look
        // at the list, not the result.
        if (!q.list) return i;
        q.list->push_back(i);
    }
    return nullptr;
}

// Searches the tree of one collision space: pred tests boxes, hit tests the instance itself. The
// visitor returns true to go on and false to stop, so rejected candidates and listed matches
// continue, while the first match without a list ends the search.
template <class Pred, class Hit>
CInstance* Tree(const ShapeQuery& q, int space, Pred&& pred, Hit&& hit) {
    CInstance* caller = Instance_From(q.self);
    // Must come before the search, which picks candidates by the boxes stored in the tree.
    Collision_RefreshDirty();
    CInstance* found = nullptr;
    Collision_GetTree(space)->SearchIf(pred, [&](CInstance* i) {
        if (!Instance_IsLive(i) || !Collision_TargetMatches(i, q.target) || (q.notme && i == caller) || !hit(i)) return true;
        if (q.list) {
            q.list->push_back(i);
            return true;
        }
        found = i;
        return false;
    });
    return found;
}

template <class Pred, class Hit>
CInstance* TreeQuery(const ShapeQuery& q, int space, Pred&& pred, Hit&& hit) {
    if (!RoomInstances_Current()) return nullptr;
    // Below 0 nothing can match; 2 takes the list walk, which has to check the space itself; other
    // results use the tree.
    int r = Collision_PrepareQuery(q.target, nullptr);
    if (r < 0) return nullptr;
    if (r == 2) return Walk(q, hit, true, space);
    return Tree(q, space, pred, hit);
}
}  // namespace

CInstance* Command_CollisionPoint(const ShapeQuery& q, float x, float y) {
    return Walk(q, [&](CInstance* i) { return i->CollidePoint(x, y, q.precise); }, false, 0);
}

// Works on a copy with notme off, so the caller can be found too, and tests precisely whatever
// q.precise says.
CInstance* Command_InstancePosition(const ShapeQuery& q, float x, float y, int space) {
    ShapeQuery any = q;
    any.notme = false;
    return Walk(any, [&](CInstance* i) { return i->CollidePoint(x, y, true); }, true, space);
}

bool Command_PositionMeeting(float x, float y, int space, int32_t target) {
    ShapeQuery q;
    q.target = target;
    return Command_InstancePosition(q, x, y, space) != nullptr;
}

CInstance* Command_CollisionCircle(const ShapeQuery& q, float x1, float y1, float x2, float y2) {
    return Walk(q, [&](CInstance* i) { return i->CollideEllipse(x1, y1, x2, y2, q.precise); }, false, 0);
}

CInstance* Command_CollisionRectangle(const ShapeQuery& q, float x1, float y1, float x2, float y2, int space) {
    const RTreeRect box = Collision_BoxRect({x1, y1, x2, y2});
    return TreeQuery(
        q, space, [&](const RTreeRect& r) { return RTree_Overlap(r, box); },
        [&](CInstance* i) { return i->CollideRectangle(x1, y1, x2, y2, q.precise); });
}

CInstance* Command_CollisionLine(const ShapeQuery& q, float x1, float y1, float x2, float y2, int space) {
    return TreeQuery(
        q, space, [&](const RTreeRect& r) { return Collision_LineMeetsRect(x1, y1, x2, y2, r.minX, r.minY, r.maxX, r.maxY); },
        [&](CInstance* i) { return i->CollideLine(x1, y1, x2, y2, q.precise); });
}

// The box reaches one unit past its maximum edges, which are themselves excluded: with maxX 9, a
// line starting at x 9.5 passes the first test and one at 10 fails.
bool Collision_LineMeetsRect(float x1, float y1, float x2, float y2, float minX, float minY, float maxX, float maxY) {
    // Both coordinates swap together, so the line stays the same and x1 is its left end, as the
    // range test and the clipping need.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 >= maxX + 1 || x2 < minX) return false;
    auto yAt = [&](float x) { return x2 == x1 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1); };
    float cx1 = std::max(x1, minX), cx2 = std::min(x2, maxX);
    // A vertical line has no slope to divide by, so its full y span counts. Otherwise the span is
    // cut to the box's columns: (0,0)-(20,10) over x 10 to 14 gives y 5 to 7, which misses a box
    // with maxY 4 and meets one with maxY 5.
    float ya = x2 == x1 ? y1 : yAt(cx1), yb = x2 == x1 ? y2 : yAt(cx2);
    float lo = std::min(ya, yb), hi = std::max(ya, yb);
    return hi >= minY && lo < maxY + 1;
}
