#pragma once
// Whether (and what) the calling instance would meet standing somewhere else: the place test of
// instance_place, instance_place_list, place_meeting, place_empty and move_and_collide.
#include <cstdint>
#include <vector>

#include "runner/builtins/collision_targets.h"

// The text of the place family's handle error.
extern const char* const kCollisionTestHandleError;

// The reference value of the first instance or tilemap (targets tried in order) that self would
// meet at x, y, or -1. Tilemaps are tested precisely; a caller that is not an instance meets no
// tilemap (and the instance command reports it).
int64_t Instance_PlaceTarget(QBObjectBase* self, float x, float y, const std::vector<CollisionTarget>& targets);
int64_t Instance_PlaceTarget(QBObjectBase* self, float x, float y, const RValue* obj,
                             const char* handleError = kCollisionTestHandleError);

// The place test as a query shape (see collision_run.h): self stood at x, y.
struct PlaceShape {
    QBObjectBase* self;
    float x, y;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const;
    bool Tilemap(int32_t id) const;
};
