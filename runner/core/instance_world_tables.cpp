/*
 * Looks instances and objects up in the core tables at the time of the call and keeps no copy.
 * Methods that take a pointer narrow it with Instance_From and answer 0 or -1 when it is no
 * instance, while an unknown object index gives null or false. Room and event queries stay with
 * the InstanceWorld base.
 */
#include "runner/core/instance_world_tables.h"

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"

QBObjectBase* InstanceTableWorld::FindById(int32_t id) { return Instance_FindById(id); }
uint32_t InstanceTableWorld::Flags(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    return i ? i->instanceFlags : 0;
}
int32_t InstanceTableWorld::Id(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    return i ? i->id : -1;
}
int32_t InstanceTableWorld::ObjectIndex(QBObjectBase* o) {
    CInstance* i = Instance_From(o);
    return i ? i->objectIndex : -1;
}
const char* InstanceTableWorld::ObjectName(int32_t k) {
    CObject* o = Object_FindByIndex(k);
    return o ? o->name : nullptr;
}
bool InstanceTableWorld::ObjectIsManaged(int32_t k) {
    CObject* o = Object_FindByIndex(k);
    return o && (o->flags & COBJECT_MANAGED);
}
bool InstanceTableWorld::ObjectIsOrDescends(int32_t object, int32_t k) {
    return object == k || Object_HasAncestor(Object_FindByIndex(object), k);
}
// Appends after what out already holds, and an unknown index adds nothing.
void InstanceTableWorld::ObjectInstances(int32_t k, std::vector<QBObjectBase*>& out) {
    if (CObject* o = Object_FindByIndex(k)) o->ownInstances.ForEach([&](CInstance* i) { out.push_back(i); });
}
void InstanceTableWorld::PendingChangeList(std::vector<QBObjectBase*>& out) {
    for (CInstance* i : Instance_ChangeList()) out.push_back(i);
}
void InstanceTableWorld::PendingActivationList(std::vector<QBObjectBase*>& out) {
    for (CInstance* i : Instance_ActivationList()) out.push_back(i);
}
// Built on the first call, so it can be used from static initialisers elsewhere.
InstanceTableWorld& InstanceTableWorld_Get() {
    static InstanceTableWorld world;
    return world;
}
