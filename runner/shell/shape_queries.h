#pragma once
// Shape queries against instances: point and ellipse by walking the target, rectangle and line
// through the collision trees. With a result list every match is appended (the calling built-in
// fills its ds_list from it) and null is returned; without one the first match is returned.
#include <cstdint>
#include <vector>

class CInstance;
class QBObjectBase;

// Who asks and what may answer a collision query.
struct ShapeQuery {
    QBObjectBase* self = nullptr;  // the calling instance (what notme leaves out); null outside one
    int32_t target = -3;           // an object, an instance id or -3 (all), as the iterator takes
    bool precise = false;          // test the sprites' pixels, not only their boxes
    bool notme = false;            // the caller never answers
    std::vector<CInstance*>* list = nullptr;  // every hit appended here; null: stop at the first
};

CInstance* Command_CollisionPoint(const ShapeQuery& q, float x, float y);
// Live instances of the target in that space whose shape contains the point, always precise
// (q.precise and q.notme are not read).
CInstance* Command_InstancePosition(const ShapeQuery& q, float x, float y, int space);
// True when Command_InstancePosition finds an instance (position_empty is its negation).
bool Command_PositionMeeting(float x, float y, int space, int32_t target);
// The ellipse inscribed in the box (collision_circle passes x - r, y - r, x + r, y + r).
CInstance* Command_CollisionCircle(const ShapeQuery& q, float x1, float y1, float x2, float y2);
CInstance* Command_CollisionRectangle(const ShapeQuery& q, float x1, float y1, float x2, float y2, int space);
CInstance* Command_CollisionLine(const ShapeQuery& q, float x1, float y1, float x2, float y2, int space);
// The line walk's rectangle test.
bool Collision_LineMeetsRect(float x1, float y1, float x2, float y2, float minX, float minY, float maxX, float maxY);
