/*
 * Translates questions about instances, objects and the room into lookups made afresh on each
 * call, so no answer is cached here. Pointers arrive as QBObjectBase and are narrowed with
 * Instance_From, and a pointer that is no instance gets a neutral answer instead of an error. The
 * list methods append to the caller's vector and do not clear it.
 */
#include "runner/core/instance_world_live.h"

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/object_table.h"
#include "runner/shell/room_instances.h"

QBObjectBase* LiveInstanceWorld::FindById(int32_t id) { return Instance_FindById(id); }
uint32_t LiveInstanceWorld::Flags(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    return i ? i->instanceFlags : 0;
}
int32_t LiveInstanceWorld::Id(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    return i ? i->id : -1;
}
int32_t LiveInstanceWorld::ObjectIndex(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    return i ? i->objectIndex : -1;
}
const char* LiveInstanceWorld::ObjectName(int32_t k) {
    CObject* o = Object_FindByIndex(k);
    return o ? o->name : nullptr;
}
bool LiveInstanceWorld::ObjectIsManaged(int32_t k) {
    CObject* o = Object_FindByIndex(k);
    return o && (o->flags & COBJECT_MANAGED);
}
// The equality test comes first, so an index matches itself even when no object has it.
bool LiveInstanceWorld::ObjectIsOrDescends(int32_t object, int32_t k) {
    return object == k || Object_HasAncestor(Object_FindByIndex(object), k);
}
void LiveInstanceWorld::ObjectInstances(int32_t k, std::vector<QBObjectBase*>& out) {
    if (CObject* o = Object_FindByIndex(k)) o->ownInstances.ForEach([&](CInstance* i) { out.push_back(i); });
}
void LiveInstanceWorld::PendingChangeList(std::vector<QBObjectBase*>& out) {
    for (CInstance* i : Instance_ChangeList()) out.push_back(i);
}
void LiveInstanceWorld::PendingActivationList(std::vector<QBObjectBase*>& out) {
    for (CInstance* i : Instance_ActivationList()) out.push_back(i);
}
bool LiveInstanceWorld::HasCurrentRoom() { return RoomInstances_Current() != nullptr; }
// Without a current room out stays as it was; HasCurrentRoom tells that case from an empty room.
void LiveInstanceWorld::RoomActiveInstances(std::vector<QBObjectBase*>& out) {
    if (RoomInstances* room = RoomInstances_Current()) out.insert(out.end(), room->active.begin(), room->active.end());
}
// The leading :: reaches the global function; without it the method would call itself without end.
void LiveInstanceWorld::PerformEventAll(int32_t type, int32_t number) { ::PerformEventAll(type, number); }

LiveInstanceWorld& LiveInstanceWorld_Get() {
    static LiveInstanceWorld world;
    return world;
}
