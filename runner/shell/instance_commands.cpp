// Creating, destroying, changing, counting and finding instances.
#include "runner/shell/instance_commands.h"

#include <vector>

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room_instances.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/collision_query.h"
#include "runner/core/object_table.h"
#include "runner/core/core_state.h"

namespace {
// Distances stay squared, since only their order matters. The comparison is strict, so of two
// equally distant instances the one earlier in the list wins; null when no live instance is
// listed.
CInstance* Extreme(float x, float y, int32_t target, bool nearest) {
    // Instance ids and negative targets other than -3 give null without a search.
    if (target >= 100000 || (target < 0 && target != -3)) return nullptr;
    CInstance* best = nullptr;
    // Furthest starts below zero so that an instance exactly on the point, at distance 0, can
    // still be chosen.
    float bestDistance = nearest ? 3.4028235e38f : -1.0f;
    for (CInstance* i : Collision_TargetList(target)) {
        if (!Instance_IsLive(i)) continue;
        float dx = i->x - x, dy = i->y - y;
        float d = dx * dx + dy * dy;
        if (nearest ? d < bestDistance : d > bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
}  // namespace

CInstance* Command_CreateInstanceDepth(int32_t object, float x, float y, float depth) {
    if (!RoomInstances_Current()) return nullptr;
    if (!Object_Exists(object)) {
        Error_Raise("Creating instance for non-existing object: %d", object);
        return nullptr;
    }
    CInstance* i = RoomInstances_CreateInstance(object, x, y, depth);
    if (!i) return nullptr;
    // Pre-create runs before the created flag is set, Create after it, so code run by either event
    // can see the difference.
    PerformEvent(i, i, kEventPreCreate, 0);
    i->instanceFlags |= INSTANCE_FLAG_CREATED;
    PerformEvent(i, i, kEventCreate, 0);
    return i;
}

void Command_Destroy(QBObjectBase* target) {
    CInstance* i = Instance_From(target);
    if (!i) {
        Error_RaiseText("not an instance");
        return;
    }
    if (i->instanceFlags & INSTANCE_FLAG_DESTROY_DONE) return;
    // Set before the events run: a destroy call on this instance from its own Destroy or Clean Up
    // event returns at the test above instead of recursing.
    i->instanceFlags |= INSTANCE_FLAG_DESTROY_DONE;
    PerformEvent(i, i, kEventDestroy, 0);
    PerformEvent(i, i, kEventCleanUp, 0);
    // The instance is only marked here, and the room list that holds it is flagged for clean-up;
    // this function neither unlinks nor frees it.
    i->instanceFlags |= INSTANCE_FLAG_MARKED;
    Core_State().pendingLists.changed = true;
    if (RoomInstances* room = RoomInstances_Current()) {
        if (i->instanceFlags & INSTANCE_FLAG_DEACTIVATED)
            room->deactivatedNeedsCleanUp = true;
        else
            room->activeNeedsCleanUp = true;
    }
}

void Command_PositionDestroy(float x, float y) {
    // Liveness is tested as each instance is reached, because the Destroy event of an earlier one
    // may have destroyed it already.
    for (CInstance* i : Collision_TargetList(-3))
        if (Instance_IsLive(i) && i->CollidePoint(x, y, true)) Command_Destroy(i);
}

void Command_ChangeInstance(QBObjectBase* self, int32_t object, bool perform) {
    if (!Object_Exists(object)) {
        Error_Raise("Asking to change into non-existing object: %d", object);
        return;
    }
    CInstance* i = Instance_From(self);
    if (!i) {
        Error_RaiseText("not an instance");
        return;
    }
    if (i->objectIndex == object) return;
    // The old object's events must run before ChangeObject and the new object's after it. The
    // destroy-done flag is not set here, so the changed instance can still be destroyed later with
    // its events.
    if (perform && !(i->instanceFlags & INSTANCE_FLAG_DESTROY_DONE)) {
        PerformEvent(i, i, kEventDestroy, 0);
        PerformEvent(i, i, kEventCleanUp, 0);
    }
    i->ChangeObject(object);
    if (perform) {
        PerformEvent(i, i, kEventPreCreate, 0);
        PerformEvent(i, i, kEventCreate, 0);
    }
}

void Command_PositionChange(float x, float y, int32_t object, bool perform) {
    for (CInstance* i : Collision_TargetList(-3))
        if (Instance_IsLive(i) && i->objectIndex != object && i->CollidePoint(x, y, true)) Command_ChangeInstance(i, object, perform);
}

int32_t Command_InstanceNumber(int32_t target) {
    if (target == -3) {
        int32_t n = 0;
        for (CInstance* i : Collision_TargetList(-3)) n += Instance_IsLive(i);
        return n;
    }
    if (target >= 100000) {
        CInstance* i = Instance_FindById(target);
        return i && Instance_IsLive(i) ? 1 : 0;
    }
    CObject* o = Object_FindByIndex(target);
    if (!o) return 0;
    int32_t n = 0;
    // An instance with a change pending is skipped here and judged from the change list below, so
    // it counts once. With five listed, one inactive and one pending, this gives 3; the pending
    // one makes it 4 if it matches the target.
    o->allInstances.ForEach([&](CInstance* i) { n += !(i->instanceFlags & (INSTANCE_INACTIVE_MASK | INSTANCE_FLAG_CHANGE_PENDING)); });
    for (CInstance* i : Instance_ChangeList()) n += Instance_IsLive(i) && Collision_TargetMatches(i, target);
    for (CInstance* i : Instance_ActivationList())
        n += Instance_IsLive(i) && (i->instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST) && Collision_TargetMatches(i, target);
    return n;
}

CInstance* Command_InstanceNearest(float x, float y, int32_t target) { return Extreme(x, y, target, true); }
CInstance* Command_InstanceFurthest(float x, float y, int32_t target) { return Extreme(x, y, target, false); }
