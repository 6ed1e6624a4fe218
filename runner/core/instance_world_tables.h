#pragma once
// The instance world answered from the real instances (instance-id map, pending lists) and the object
// table. It knows no room and dispatches no events: the shell's live world adds those
// (runner/shell/instance_world_live.h).
#include "runner/core/standins/instance_world.h"

class InstanceTableWorld : public InstanceWorld {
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
};

// The process-wide table world (the default until the shell installs its live world).
InstanceTableWorld& InstanceTableWorld_Get();
