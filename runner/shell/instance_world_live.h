#pragma once
// The instance world variable access sees in a running game: the instance and object tables, plus
// the current room (runner/shell/room_instances.h) and event dispatch.
#include "runner/core/instance_world_tables.h"

class LiveInstanceWorld : public InstanceTableWorld {
public:
    bool HasCurrentRoom() override;
    void RoomActiveInstances(std::vector<QBObjectBase*>& out) override;
    void PerformEventAll(int32_t type, int32_t number) override;
};

// The process-wide live world (installed as the default world wherever rooms are linked in).
LiveInstanceWorld& LiveInstanceWorld_Get();
