#pragma once
// The target argument of the collision built-ins (a number, an object, instance or tilemap
// reference, or an array of them tried in array order), the hits a query collects, and the
// reference values the built-ins return.
#include <cstdint>
#include <vector>

#include "runner/core/rvalue.h"

class CInstance;
class QBObjectBase;

struct CollisionTarget {
    bool tilemap = false;
    int32_t value = 0;  // tilemap element id, or the command's target number
};

// The elements of obj in the order they are tried. A reference of another type than object,
// instance or tilemap raises handleError (a format taking the type word) and goes on as a number;
// inside an array only tilemap references are told apart.
std::vector<CollisionTarget> CollisionTarget_Resolve(const RValue* obj, const char* handleError);

struct CollisionHit {
    CInstance* instance = nullptr;  // when not a tilemap (may be null)
    bool tilemap = false;
    int32_t tilemapId = 0;
};

// Reference values as the built-ins return them.
int64_t Collision_InstanceRef(int32_t id);
int64_t Collision_TilemapRef(int32_t id);
int64_t Collision_HitRef(const CollisionHit& hit);
void Collision_SetRef(RValue* result, int64_t ref);

// The caller when it is an instance; notme is honoured only then.
CInstance* Collision_SelfInstance(QBObjectBase* self);
