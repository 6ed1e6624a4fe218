// Query preparation: objects that are named by a query join the trees lazily.
#include "runner/shell/collision_query.h"

#include "runner/core/collision_trees.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/shell/room_instances.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/object_table.h"

namespace {
void InsertOwn(const ObjectInstanceList& list, bool needSprite) {
    list.ForEach([&](CInstance* i) {
        if (i->instanceFlags & Collision_ExclusionMask()) return;
        // Instances whose mask sprite is not found are left out when the caller asks for that.
        if (needSprite && !SpriteFacts_Get(i->MaskSprite())) return;
        // Boxes are computed lazily: an out-of-date box would file the entry in the wrong place.
        i->UpdateBoundingBox(false);
        CollisionTrees_InsertCurrent(i);
    });
}
}  // namespace

// Target -3 means the current room's active instances, 100000 and above an instance id, and
// anything else an object index. An unknown target gives an empty list. The list is the caller's
// own, so later changes to the room's or object's lists do not alter it.
std::vector<CInstance*> Collision_TargetList(int32_t target) {
    std::vector<CInstance*> out;
    if (target == -3) {
        if (RoomInstances* room = RoomInstances_Current()) out = room->active;
    } else if (target >= 100000) {
        if (CInstance* i = Instance_FindById(target)) out.push_back(i);
    } else if (CObject* o = Object_FindByIndex(target)) {
        o->allInstances.ForEach([&](CInstance* i) { out.push_back(i); });
    }
    return out;
}

bool Collision_TargetMatches(const CInstance* i, int32_t target) {
    if (target == -3) return true;
    if (target >= 100000) return i->id == target;
    return i->objectIndex == target || (i->object && Object_HasAncestor(i->object, target));
}

// Gives 1 when the target's instances have been entered in the trees, now or earlier, 2 when the
// target is left to be handled without that, and -1 for an unknown object or one without
// instances. The object comes back as null for -3 and for instance ids.
int Collision_PrepareQuery(int32_t target, CObject** outObject) {
    CObject* o = target >= 0 && target < 100000 ? Object_FindByIndex(target) : nullptr;
    if (outObject) *outObject = o;
    if ((Collision_RollbackActive() && o && (o->flags & COBJECT_MANAGED)) || target >= 100000) return 2;
    if (target == -3) {
        if (CollisionTrees_AllInTrees()) return 1;
        CollisionTrees_SetAllInTrees(true);
        Object_ForEach([](CObject* obj) {
            // Objects with either flag are passed over, as their instances are taken to be in the
            // trees already.
            if (obj->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED)) return;
            obj->flags |= COBJECT_QUERIED;
            InsertOwn(obj->ownInstances, true);
        });
        return 1;
    }
    if (!o || o->allInstances.count == 0) return -1;
    // Few instances are not worth entering: with a root level of 4 in either tree, an object with
    // 3 instances gives 2.
    if (o->allInstances.count < Collision_GetTree(0)->RootLevel() || o->allInstances.count < Collision_GetTree(1)->RootLevel())
        return 2;
    if ((o->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED)) || CollisionTrees_AllInTrees()) return 1;
    // Marking the object makes later queries return early instead of inserting again.
    o->MarkQueried();
    InsertOwn(o->allInstances, false);
    return 1;
}
