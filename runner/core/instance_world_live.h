#pragma once
// The instance world variable access sees, answered from the real instances (instance-id map,
// pending lists), the object table, the current room (runner/shell/room_instances.h) and event
// dispatch.
#include "runner/core/neighbours/instance_world.h"

class LiveInstanceWorld : public InstanceWorld {
public:
    QBObjectBase* FindById(int32_t id) override;
    uint32_t Flags(QBObjectBase* o) override;
    int32_t Id(QBObjectBase* o) override;
    int32_t ObjectIndex(QBObjectBase* o) override;
    const char* ObjectName(int32_t k) override;
    bool ObjectIsManaged(int32_t k) override;
    bool ObjectIsOrDescends(int32_t object, int32_t k) override;
    void ObjectInstances(int32_t k, std::vector<QBObjectBase*>& out) override;
    void PendingChangeList(std::vector<QBObjectBase*>& out) override;
    void PendingActivationList(std::vector<QBObjectBase*>& out) override;
    bool HasCurrentRoom() override;
    void RoomActiveInstances(std::vector<QBObjectBase*>& out) override;
    void PerformEventAll(int32_t type, int32_t number) override;
};

// The process-wide live world (the default InstanceWorld).
LiveInstanceWorld& LiveInstanceWorld_Get();
