// The place test over resolved targets.
#include "runner/builtins/collision_place.h"

#include "runner/builtins/collision_run.h"
#include "runner/builtins/tilemap_collision.h"
#include "runner/shell/motion_commands.h"

// The %d receives the reference's type word, which CollisionTarget_Resolve passes, and not the id.
const char* const kCollisionTestHandleError =
    "Collision test being called with handle that isn't a tilemap, instance or object %d\n";

CInstance* PlaceShape::Instances(int32_t target, std::vector<CInstance*>* list) const {
    return Command_InstancePlace(self, x, y, target, list);
}

// The null test comes first, so the tilemap command runs only with an instance to place.
bool PlaceShape::Tilemap(int32_t id) const {
    CInstance* i = Collision_SelfInstance(self);
    return i && Tilemap_InstancePlace(i, x, y, id, true);
}

int64_t Instance_PlaceTarget(QBObjectBase* self, float x, float y, const std::vector<CollisionTarget>& targets) {
    const PlaceShape s{self, x, y};
    // Collision_First writes ref only on a hit, so this -1 is what a miss returns.
    int64_t ref = -1;
    Collision_First(targets, s, &ref);
    return ref;
}

// Resolves the argument before the query starts, so a handle of the wrong type is reported ahead
// of any test.
int64_t Instance_PlaceTarget(QBObjectBase* self, float x, float y, const RValue* obj, const char* handleError) {
    return Instance_PlaceTarget(self, x, y, CollisionTarget_Resolve(obj, handleError));
}
