// Construction, destruction, the collector slots, object links and activation of instances.
#include "runner/core/instance.h"
#include "runner/core/core_state.h"
#include "runner/core/physics_hooks.h"

#include <typeinfo>

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/instance_lists.h"
#include "runner/core/draw_state.h"
#include "runner/core/game_options_state.h"
#include "runner/core/object_table.h"

namespace {
// Solid, visible and persistent from the object (steps shared by a set and a change of object).
void TakeObjectFlags(CInstance* self, CObject* o) {
    if (o->flags & COBJECT_SOLID) {
        // The solid bit has to be set before MarkCollisionDirty, which tests it.
        self->instanceFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
        self->MarkCollisionDirty();
    } else {
        self->instanceFlags &= ~INSTANCE_FLAG_SOLID;
        // A non-solid instance leaves the tree unless the trees hold everything or its object has
        // collision events or is queried.
        if (!CollisionTrees_AllInTrees() && !(o->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED)))
            self->RemoveFromCollisionTree();
    }
    // Writes the bit in both directions, so a flag taken from the previous object does not linger
    // after a change.
    auto put = [&](uint32_t bit, bool on) { self->instanceFlags = on ? self->instanceFlags | bit : self->instanceFlags & ~bit; };
    put(INSTANCE_FLAG_VISIBLE, o->flags & COBJECT_VISIBLE);
    put(INSTANCE_FLAG_PERSISTENT, o->flags & COBJECT_PERSISTENT);
}
}  // namespace

int64_t Instance_GetStepStamp() { return Core_State().stepStamp; }
void Instance_SetStepStamp(int64_t stamp) { Core_State().stepStamp = stamp; }
bool Instance_IntegerCollisions() { return Core_State().options.game.collisionOption; }

CInstance* Instance_From(QBObjectBase* object) {
    // The exact type is required as well as the kind: an object of a class derived from CInstance
    // yields null.
    if (!object || object->kind != OBJECT_KIND_INSTANCE || typeid(*object) != typeid(CInstance)) return nullptr;
    return static_cast<CInstance*>(object);
}

float Object_GetDrawDepth(QBObjectBase* object) {
    CInstance* i = Instance_From(object);
    // Null and objects that are not instances get the current drawing depth.
    return i ? i->depth : Core_State().draw.depth;
}

CInstance::CInstance(float x_, float y_, int32_t id_, int32_t objectIndex_, bool addToObjectList)
    : creationStamp(Core_State().stepStamp), id(id_) {
    for (int32_t& a : alarms) a = -1;
    SetObjectIndex(objectIndex_, addToObjectList);
    x = xstart = xprevious = x_;
    y = ystart = yprevious = y_;
    GC_RegisterNew(this);
    kind = OBJECT_KIND_INSTANCE;
}

CInstance::~CInstance() {
    // Only touches the shared lists when still on one (a detached instance may die on the collector thread).
    if (collisionLists || (instanceFlags & INSTANCE_FLAG_IN_TREE)) RemoveFromCollisionTree();
    // A freed instance must not stay reachable by its id. A swept one left the main thread's tables
    // when it was swept, and may be deleted on the collector thread, which must not read them.
    if (!detachedFromEngine) {
        Instance_RemoveFromPendingLists(this);
        Instance_RemoveFromIdMap(this);
    }
    if (physicsObject) PhysicsHooks_Get().destroyBody(this);
    FreeSkeleton();
    FreeMaskSkeleton();
    delete pathState;
    pathState = nullptr;
    RemoveFromCollisionTree();
    LeaveObjectLists();
    sequenceInstance = nullptr;
    // A negative index means there is no slot to give back; resetting it keeps the slot from being
    // released twice.
    if (gcIndex >= 0) {
        GCTable_Release(gcIndex);
        gcIndex = -1;
    }
}

bool CInstance::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    GC_PushMark(sequenceInstance, false);
    return true;
}

void CInstance::GCFree(bool keepMemberMap) {
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void CInstance::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

// Must run on the main thread before the instance is handed to the collector thread. The flag is
// set last, once the pending lists and the id map no longer hold the instance, because the
// destructor skips both when it sees it.
void CInstance::DetachFromEngine() {
    DetachFromRoom();
    Instance_RemoveFromIdMap(this);
    detachedFromEngine = true;
}

void CInstance::ClearWeakRefs() {
    // The id map entry is not removed here; the destructor does that unless DetachFromEngine has
    // run.
    DetachFromRoom();
    FreeSkeleton();
    FreeMaskSkeleton();
    QBObjectBase::ClearWeakRefs();
}

void CInstance::SetObjectIndex(int32_t index, bool addToObjectList) {
    // An index of -1 is stored as 0, while the lookup below still uses the index as passed.
    objectIndex = index == -1 ? 0 : index;
    // Leaves the old object's lists while the pointer to it is still at hand.
    if (object) object->RemoveInstance(this);
    object = Object_FindByIndex(index);
    // When no object has this index, the mask, depth, sprite and flags keep their former values.
    if (!object) return;
    if (addToObjectList) object->AddInstance(this);
    maskIndex = object->maskIndex;
    depth = static_cast<float>(object->depth);
    TakeObjectFlags(this, object);
    SetSpriteIndex(object->spriteIndex);
    instanceFlags = (object->flags & COBJECT_MANAGED) ? instanceFlags | INSTANCE_FLAG_MANAGED
                                                      : instanceFlags & ~INSTANCE_FLAG_MANAGED;
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    // Comes after the object and the solid bit are in place, since both decide whether anything is
    // marked.
    MarkCollisionDirty();
}

// Switches the object pointer and the properties at once but leaves the object lists alone until
// CommitObjectChange, so the instance stays listed under its old object meanwhile. Unlike
// SetObjectIndex, it does not take over the new object's depth.
void CInstance::ChangeObject(int32_t index) {
    Instance_AppendUnique(Instance_ChangeList(), this);
    instanceFlags |= INSTANCE_FLAG_CHANGE_PENDING;
    // Keeps the first object across repeated changes, as that is the one whose lists hold the
    // instance: after A to B to C, the commit removes it from A and adds it to C.
    if (!objectBeforeChange) objectBeforeChange = object;
    objectIndex = index;
    object = Object_FindByIndex(index);
    if (!object) return;
    maskIndex = object->maskIndex;
    TakeObjectFlags(this, object);
    SetSpriteIndex(object->spriteIndex);
    // Needs the new object pointer, because the new object decides whether there is a body at all.
    RebuildPhysicsBody();
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    MarkCollisionDirty();
}

void CInstance::CommitObjectChange() {
    // Null when no change is pending, in which case nothing is removed.
    if (objectBeforeChange) objectBeforeChange->RemoveInstance(this);
    objectBeforeChange = nullptr;
    if (object) object->AddInstance(this);
}

void CInstance::Deactivate() {
    uint32_t before = instanceFlags;
    // An instance already in the deactivated list needs no move, so it is not queued; the flag
    // below changes at once either way.
    if (!(instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST)) Instance_AppendUnique(Instance_ActivationList(), this);
    instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
    // Raised when a flag really changed, so repeating the call does not report a new change.
    if (instanceFlags != before) Core_State().pendingLists.changed = Core_State().pendingLists.withChanged = true;
}

void CInstance::Activate() {
    uint32_t before = instanceFlags;
    // The mirror of Deactivate: only an instance that actually reached the deactivated list has to
    // be queued for the way back.
    if (instanceFlags & INSTANCE_FLAG_IN_DEACTIVATED_LIST) Instance_AppendUnique(Instance_ActivationList(), this);
    // Tested before the flag is cleared, so an instance that was active all along is not marked
    // again.
    if (instanceFlags & INSTANCE_FLAG_DEACTIVATED) MarkCollisionDirty();
    instanceFlags &= ~INSTANCE_FLAG_DEACTIVATED;
    if (instanceFlags != before) Core_State().pendingLists.changed = Core_State().pendingLists.withChanged = true;
}

// Changes the flag without queueing the instance on the activation list, unlike Activate and
// Deactivate.
void CInstance::SetDeactivated(bool deactivated) {
    uint32_t before = instanceFlags;
    if (!deactivated && (instanceFlags & INSTANCE_FLAG_DEACTIVATED)) MarkCollisionDirty();
    instanceFlags = deactivated ? instanceFlags | INSTANCE_FLAG_DEACTIVATED : instanceFlags & ~INSTANCE_FLAG_DEACTIVATED;
    if (instanceFlags != before) Core_State().pendingLists.changed = Core_State().pendingLists.withChanged = true;
}

void CInstance::CreatePhysicsBody() { PhysicsHooks_Get().createBody(this); }

void CInstance::RebuildPhysicsBody() {
    // The old body goes first in every case; without an object, or with one that does not use
    // physics, the instance ends up with none.
    PhysicsHooks_Get().destroyBody(this);
    if (object && object->usesPhysics) CreatePhysicsBody();
}

void CInstance::DetachRootResources() { PhysicsHooks_Get().destroyBody(this); }

void CInstance::DetachFromRoom() {
    PhysicsHooks_Get().destroyBody(this);
    Instance_RemoveFromPendingLists(this);
    RemoveFromCollisionTree();
    LeaveObjectLists();
}

// An instance whose object change is still pending sits on its old object's lists, not the new one's.
void CInstance::LeaveObjectLists() {
    if (objectBeforeChange) objectBeforeChange->RemoveInstance(this);
    objectBeforeChange = nullptr;
    if (object) object->RemoveInstance(this);
    // With both pointers null a second call does nothing, which matters because the destructor
    // calls this again after DetachFromRoom.
    object = nullptr;
}

void CInstance::MarkCollisionDirty() {
    if (!object) return;
    // Instances that are neither solid nor of an object with collision events or queries are not
    // marked.
    if ((object->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED)) || (instanceFlags & INSTANCE_FLAG_SOLID)) {
        CollisionTrees_MarkDirty(this);
        MarkCollisionCheck();
    }
}

void CInstance::MarkCollisionCheck() {
    if (object && (object->flags & COBJECT_COLLISION_EVENTS)) CollisionTrees_MarkCheck(this);
}

void CInstance::UpdateCollisionTree(const InstanceBox& old) {
    // An inactive instance is not brought into the tree, but one already in it is still updated.
    if (!(instanceFlags & INSTANCE_FLAG_IN_TREE) && (instanceFlags & INSTANCE_INACTIVE_MASK)) return;
    if (!object) return;
    // Unless the trees hold everything, an instance needs collision events, a queried object or
    // the solid flag to be tracked.
    if (!CollisionTrees_AllInTrees() && !(object->flags & (COBJECT_COLLISION_EVENTS | COBJECT_QUERIED)) &&
        !(instanceFlags & INSTANCE_FLAG_SOLID))
        return;
    CollisionTrees_Update(this, old);
}

void CInstance::RemoveFromCollisionTree() { CollisionTrees_Remove(this); }
