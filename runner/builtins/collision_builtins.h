/*
 * Declares the handlers behind the collision and geometry built-ins, together with a lookup that
 * maps a built-in's name to its handler. They all share one signature, in which arguments arrive
 * as an array with a count and the answer is written to result.
 */
#pragma once
// The collision, place, position, distance and geometry built-ins of the "Game.." category.
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

// A forward declaration is enough, as the signatures only use pointers to it.
class QBObjectBase;

// The handler of one of these built-ins by name; null for a name this family lacks.
BuiltinHandler CollisionFunctions_Handler(const char* name);

// Must keep the same parameter types as COLLISION_HANDLER, or a definition becomes a separate
// overload and the declared function stays undefined.
#define COLLISION_DECLARE(name) void name(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args)
COLLISION_DECLARE(F_CollisionPoint);
COLLISION_DECLARE(F_CollisionPointList);
COLLISION_DECLARE(F_CollisionRectangle);
COLLISION_DECLARE(F_CollisionRectangleList);
COLLISION_DECLARE(F_CollisionCircle);
COLLISION_DECLARE(F_CollisionCircleList);
COLLISION_DECLARE(F_CollisionEllipse);
COLLISION_DECLARE(F_CollisionEllipseList);
COLLISION_DECLARE(F_CollisionLine);
COLLISION_DECLARE(F_CollisionLineList);
COLLISION_DECLARE(F_InstancePlace);
COLLISION_DECLARE(F_InstancePlaceList);
COLLISION_DECLARE(F_InstancePosition);
COLLISION_DECLARE(F_InstancePositionList);
COLLISION_DECLARE(F_PlaceMeeting);
COLLISION_DECLARE(F_PlaceFree);
COLLISION_DECLARE(F_PlaceEmpty);
COLLISION_DECLARE(F_PlaceSnapped);
COLLISION_DECLARE(F_PositionMeeting);
COLLISION_DECLARE(F_PositionEmpty);
COLLISION_DECLARE(F_PositionChange);
COLLISION_DECLARE(F_PositionDestroy);
// Answers 1000000 when self is not an instance, whereas F_DistanceToPoint answers 0.
COLLISION_DECLARE(F_DistanceToObject);
COLLISION_DECLARE(F_DistanceToPoint);
COLLISION_DECLARE(F_PointInRectangle);
COLLISION_DECLARE(F_PointInCircle);
COLLISION_DECLARE(F_PointInTriangle);
COLLISION_DECLARE(F_RectangleInRectangle);
COLLISION_DECLARE(F_RectangleInCircle);
COLLISION_DECLARE(F_RectangleInTriangle);
#undef COLLISION_DECLARE
