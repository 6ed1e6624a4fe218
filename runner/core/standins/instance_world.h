#pragma once
// Instances, objects and the current room as variable access sees them. The default is the shell's
// live world over the real instances, the object table and the current room.
// Tests may install their own world.
#include <cstdint>
#include <vector>

class QBObjectBase;

// Instance flag bits variable access reads.
constexpr uint32_t INSTANCE_FLAG_MARKED = 0x1;         // marked for removal
constexpr uint32_t INSTANCE_FLAG_DEACTIVATED = 0x2;
constexpr uint32_t INSTANCE_FLAG_IN_TREE = 0x8000;
constexpr uint32_t INSTANCE_FLAG_IN_SEQUENCE = 0x20000;
constexpr uint32_t INSTANCE_FLAG_MANAGED = 0x200000;
constexpr uint32_t INSTANCE_FLAG_ROLLBACK_DESTROYED = 0x100000;
// Skipped by passes, searches and target writes.
constexpr uint32_t INSTANCE_INACTIVE_MASK = 0x100003;
// Rejected by a lookup by instance id (a deactivated instance is still reached by its id).
constexpr uint32_t INSTANCE_ID_REJECT_MASK = 0x100001;

class InstanceWorld {
public:
    virtual ~InstanceWorld() = default;
    // The instance with that id in the instance-id map, or null.
    virtual QBObjectBase* FindById(int32_t) { return nullptr; }
    virtual uint32_t Flags(QBObjectBase*) { return 0; }
    virtual int32_t Id(QBObjectBase*) { return -1; }
    virtual int32_t ObjectIndex(QBObjectBase*) { return -1; }
    // The object's name, null when no object has that index.
    virtual const char* ObjectName(int32_t) { return nullptr; }
    // Object flag "managed" (rollback).
    virtual bool ObjectIsManaged(int32_t) { return false; }
    // True when object is k or has k among its ancestors.
    virtual bool ObjectIsOrDescends(int32_t object, int32_t k) { return object == k; }
    // Object k's own instance list.
    virtual void ObjectInstances(int32_t, std::vector<QBObjectBase*>&) {}
    // The pending object-change and activation lists.
    virtual void PendingChangeList(std::vector<QBObjectBase*>&) {}
    virtual void PendingActivationList(std::vector<QBObjectBase*>&) {}
    // The current room and its active instance list.
    virtual bool HasCurrentRoom() { return false; }
    virtual void RoomActiveInstances(std::vector<QBObjectBase*>&) {}
    // Runs event (type, number) for every instance.
    virtual void PerformEventAll(int32_t, int32_t) {}
};

// The world in use (the live world unless one was installed); never null.
InstanceWorld& InstanceWorld_Get();
// Installs world (null puts the default back).
void InstanceWorld_Set(InstanceWorld* world);
// The default world; returns true so that it can run from a static initialiser.
bool InstanceWorld_SetDefault(InstanceWorld* world);
