// The current room's instance lists: the live room of the frame loop, unless a caller installs a
// record of its own (tests of the commands without a running game).
#include "runner/shell/room_instances.h"

#include <algorithm>

#include "runner/core/collision_trees.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/shell/instance_world_live.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"

namespace {
RoomInstances* g_installed = nullptr;
std::vector<int32_t> g_installedOrder;
bool g_orderInstalled = false;
std::vector<int32_t> g_liveOrder;  // the live order as signed indices
int32_t g_nextId = 100000;
std::vector<CInstance*> g_created;
// Wherever rooms exist, variable access sees them through the live world.
[[maybe_unused]] const bool g_liveWorldInstalled = InstanceWorld_SetDefault(&LiveInstanceWorld_Get());

// The collision trees rebuild from the current room's lists.
bool CurrentRoomLists(const std::vector<CInstance*>** active, const std::vector<CInstance*>** deactivated) {
    RoomInstances* room = RoomInstances_Current();
    if (!room) return false;
    *active = &room->active;
    *deactivated = &room->deactivated;
    return true;
}
[[maybe_unused]] const bool g_collisionRoomInstalled = Collision_SetRoomSource(CurrentRoomLists);
}  // namespace

RoomInstances* RoomInstances_Current() { return g_installed ? g_installed : Room_Current(); }
void RoomInstances_SetCurrent(RoomInstances* room) { g_installed = room; }

void RoomInstances_SetOrder(const std::vector<int32_t>& order) {
    g_installedOrder = order;
    g_orderInstalled = !order.empty();
}

const std::vector<int32_t>& RoomInstances_Order() {
    if (g_orderInstalled) return g_installedOrder;
    g_liveOrder.clear();
    for (int32_t r = Room_First(); r >= 0; r = Room_Next(r)) {
        if (std::find(g_liveOrder.begin(), g_liveOrder.end(), r) != g_liveOrder.end()) break;
        g_liveOrder.push_back(r);
    }
    return g_liveOrder;
}

bool RoomInstances_Exists(int32_t index) {
    if (g_orderInstalled) return std::find(g_installedOrder.begin(), g_installedOrder.end(), index) != g_installedOrder.end();
    return Room_Exists(index);
}

int32_t RoomInstances_NextInstanceId() { return g_nextId; }
void RoomInstances_SetNextInstanceId(int32_t id) { g_nextId = id; }

CInstance* RoomInstances_CreateInstance(int32_t object, float x, float y, float depth, int32_t layerId) {
    if (!g_installed) {
        CRoom* live = Room_Current();
        return live ? live->CreateInstanceAtDepth(x, y, depth, object, layerId) : nullptr;
    }
    auto* i = new CInstance(x, y, g_nextId++, object, true);
    i->depth = depth;
    Instance_AddToIdMap(i);
    g_installed->active.push_back(i);
    g_created.push_back(i);
    return i;
}

void RoomInstances_DeleteCreated() {
    for (CInstance* i : g_created) {
        if (g_installed) {
            auto& a = g_installed->active;
            a.erase(std::remove(a.begin(), a.end(), i), a.end());
        }
        delete i;
    }
    g_created.clear();
}
