// Activating and deactivating instances by target and by region, and the helpers the instance
// built-in files share.
#include <vector>

#include "runner/builtins/instance_builtins.h"
#include "runner/builtins/instance_builtins_shared.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/ref_types.h"
#include "runner/shell/room_instances.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/collision_query.h"
#include "runner/shell/instance_iterator.h"
#include "runner/core/object_table.h"

// Switches instances on and off for the activation built-ins and supplies the reference, lookup
// and existence helpers that the other instance handlers use. The bulk operations first copy their
// candidates into a vector and then call Activate or Deactivate on them, so the room's lists are
// not being walked while instances change state. An activation can be pending while its instance
// still sits in the deactivated list, which is why membership of a list alone does not tell the
// state and the flags are tested as well.
void SetInstanceRef(RValue* result, int32_t id) {
    // The old value is released before its storage is overwritten.
    RValue_Destroy(result);
    // The reference type takes the upper 32 bits and the id the lower 32. The uint32_t cast stops
    // a negative id from spreading sign bits over the type: -4 becomes 0xFFFFFFFC in the lower
    // half.
    result->i64 = static_cast<int64_t>((uint64_t(kRefTypeInstance) << 32) | uint32_t(id));
    result->flags = 0;
    result->kind = KIND_REF;
}

// The two outcomes differ in kind: a found instance is a reference, none is the plain real -4.
void SetInstanceOrNone(RValue* result, CInstance* instance) {
    if (instance)
        SetInstanceRef(result, instance->id);
    else
        RValue_AssignReal(result, -4);
}

// n counts from 0 over live instances only. With A live, B not live and C live, n = 1 skips B and
// returns C. A negative n matches nothing, so the walk ends in null.
CInstance* FindLive(QBObjectBase* self, QBObjectBase* other, int32_t target, int32_t n) {
    CInstanceIterator it;
    it.Init(target, self, other, false);
    int32_t count = -1;
    for (QBObjectBase* o = it.Get(); o; it.Next(), o = it.Get()) {
        CInstance* i = Instance_From(o);
        if (!i || !Instance_IsLive(i)) continue;
        if (++count == n) return i;
    }
    return nullptr;
}

// The error is raised here, so callers only need to stop on false.
bool Object_ExistsForCreation(int32_t object) {
    if (Object_Exists(object)) return true;
    Error_Raise("Creating instance for non-existing object: %d", object);
    return false;
}

// A deactivated instance still counts as not destroyed.
bool Instance_NotDestroyed(const CInstance* i) {
    return !(i->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED));
}

namespace {

bool Activatable(const CInstance* i) { return (i->instanceFlags & INSTANCE_FLAG_DEACTIVATED) && Instance_NotDestroyed(i); }

// Deactivated instances: those of the room's active list (a deactivation only flags the instance,
// and the pass that commits activations leaves it on that list), then its deactivated list.
std::vector<CInstance*> DeactivatedList() {
    std::vector<CInstance*> out;
    RoomInstances* room = RoomInstances_Current();
    if (!room) return out;
    for (CInstance* i : room->active)
        if (Activatable(i)) out.push_back(i);
    for (CInstance* i : room->deactivated)
        if (Activatable(i)) out.push_back(i);
    return out;
}

// Live instances: the room's active list, then, while activations are pending, the live ones
// still in its deactivated list.
std::vector<CInstance*> ActiveList() {
    std::vector<CInstance*> out;
    RoomInstances* room = RoomInstances_Current();
    if (!room) return out;
    for (CInstance* i : room->active)
        if (Instance_IsLive(i)) out.push_back(i);
    if (!Instance_ActivationList().empty())
        for (CInstance* i : room->deactivated)
            if (Instance_IsLive(i)) out.push_back(i);
    return out;
}

// right and bottom are absolute edges, not sizes. inside selects which instances are acted on:
// those touching the region, or those wholly outside it.
struct Region {
    float left, top, right, bottom;
    bool inside;
};

Region ReadRegion(RValue* args, int argc) {
    Region r;
    r.left = Arg_GetFloat(args, argc, 0);
    r.top = Arg_GetFloat(args, argc, 1);
    // Arguments 2 and 3 are width and height: left 100 and width 50 give right 150.
    r.right = r.left + Arg_GetFloat(args, argc, 2);
    r.bottom = r.top + Arg_GetFloat(args, argc, 3);
    r.inside = Arg_GetBool(args, argc, 4);
    return r;
}

// Touching edges count as inside.
bool BoxOutside(CInstance* i, const Region& r) {
    // The comparison reads the stored box directly, so the box is brought up to date first.
    i->UpdateBoundingBox(true);
    const InstanceBox& b = i->bbox;
    return b.top > r.bottom || r.top > b.bottom || b.left > r.right || r.left > b.right;
}

// For instances with neither sprite nor mask, which are judged by their position.
bool PointOutside(const CInstance* i, const Region& r) {
    return i->y > r.bottom || r.top > i->y || i->x > r.right || i->x < r.left;
}

void ActivateIfActivatable(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    if (i && Activatable(i)) i->Activate();
}

}  // namespace

void Instance_ActivateObject(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    // -1 is the caller and -2 the other instance. Only destruction is ruled out here, so Activate
    // is also called on one that is not flagged as deactivated.
    if (target == -1 || target == -2) {
        CInstance* i = Instance_From(target == -1 ? self : other);
        if (i && Instance_NotDestroyed(i)) i->Activate();
        return;
    }
    // Targets from 100000 up are instance ids, so a single lookup replaces the scan of the lists.
    if (target >= 100000) {
        if (CInstance* i = Instance_FindById(target); i && Activatable(i)) i->Activate();
        return;
    }
    // -3 takes every candidate; what remains is matched by Collision_TargetMatches.
    for (CInstance* i : DeactivatedList())
        if (target == -3 || Collision_TargetMatches(i, target)) i->Activate();
}

void F_InstanceActivateAll(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    for (CInstance* i : DeactivatedList()) {
        // Queues the instance and clears its flag directly instead of calling Activate; the unique
        // append keeps an instance from being queued twice.
        Instance_AppendUnique(Instance_ActivationList(), i);
        i->SetDeactivated(false);
    }
}

void F_InstanceActivateObject(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    Instance_ActivateObject(self, other, Arg_GetInt32(args, argc, 0));
}

void F_InstanceActivateRegion(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Region r = ReadRegion(args, argc);
    for (CInstance* i : DeactivatedList()) {
        bool outside = i->spriteIndex < 0 && i->maskIndex < 0 ? PointOutside(i, r) : BoxOutside(i, r);
        // Unequal means selected: a touching instance has outside false and is activated when
        // inside is true, and a distant one when inside is false.
        if (outside != r.inside) i->Activate();
    }
}

void F_InstanceDeactivateAll(RValue*, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    bool notme = Arg_GetBool(args, argc, 0);
    // The caller is switched off with the rest and switched on again below when notme is set.
    for (CInstance* i : ActiveList()) i->Deactivate();
    CInstance* me = Instance_From(self);
    if (notme && me && Instance_NotDestroyed(me)) me->Activate();
}

void F_InstanceDeactivateObject(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    int32_t target = Arg_GetInt32(args, argc, 0);
    // Hits are collected first so that no instance changes state while the iterator is still
    // walking.
    std::vector<CInstance*> hits;
    CInstanceIterator it;
    it.Init(target, self, other, false);
    for (QBObjectBase* o = it.Get(); o; it.Next(), o = it.Get())
        if (CInstance* i = Instance_From(o); i && Instance_IsLive(i)) hits.push_back(i);
    for (CInstance* i : hits) i->Deactivate();
}

void F_InstanceDeactivateRegion(RValue*, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    Region r = ReadRegion(args, argc);
    bool notme = Arg_GetBool(args, argc, 5);
    for (CInstance* i : ActiveList())
        if (BoxOutside(i, r) != r.inside) i->Deactivate();
    // The caller is switched on again only if it is now deactivated, so one the loop left alone is
    // not touched.
    if (notme) ActivateIfActivatable(self);
}
