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
#include "runner/shell/shell_state.h"

namespace {
// Answers which room's lists are current and which rooms exist, from either an installed record
// and order or the live room and room table. Record and order are installed separately, so one can
// be in force without the other. The initialisers below hand this view to variable access and the
// collision trees.
RoomTables& Rooms() { return Shell_State().rooms; }
// Wherever rooms exist, variable access sees them through the live world.
[[maybe_unused]] const bool g_liveWorldInstalled = InstanceWorld_SetDefault(&LiveInstanceWorld_Get());

// The collision trees rebuild from the current room's lists.
bool CurrentRoomLists(const std::vector<CInstance*>** active, const std::vector<CInstance*>** deactivated) {
    RoomInstances* room = RoomInstances_Current();
    // With no room the output pointers stay unset, so a caller must check the result first.
    if (!room) return false;
    *active = &room->active;
    *deactivated = &room->deactivated;
    return true;
}
[[maybe_unused]] const bool g_collisionRoomInstalled = Collision_SetRoomSource(CurrentRoomLists);
}  // namespace

RoomInstances* RoomInstances_Current() {
    RoomInstances* installed = g_Shell.rooms.installedLists;
    return installed ? installed : Room_Current();
}
void RoomInstances_SetCurrent(RoomInstances* room) { Rooms().installedLists = room; }

void RoomInstances_SetOrder(const std::vector<int32_t>& order) {
    Rooms().installedOrder = order;
    // An empty order counts as none, which brings the live order back.
    Rooms().orderInstalled = !order.empty();
}

const std::vector<int32_t>& RoomInstances_Order() {
    if (Rooms().orderInstalled) return Rooms().installedOrder;
    // Rebuilt in shared storage on every call, so a reference returned earlier sees the new
    // contents.
    Rooms().liveOrder.clear();
    for (int32_t r = Room_First(); r >= 0; r = Room_Next(r)) {
        // Ends the walk at the first repeat: 0, 2, 0 gives 0, 2 instead of looping forever.
        if (std::find(Rooms().liveOrder.begin(), Rooms().liveOrder.end(), r) != Rooms().liveOrder.end()) break;
        Rooms().liveOrder.push_back(r);
    }
    return Rooms().liveOrder;
}

bool RoomInstances_Exists(int32_t index) {
    if (Rooms().orderInstalled) return std::find(Rooms().installedOrder.begin(), Rooms().installedOrder.end(), index) != Rooms().installedOrder.end();
    return Room_Exists(index);
}

int32_t RoomInstances_NextInstanceId() { return Rooms().nextInstanceId; }
void RoomInstances_SetNextInstanceId(int32_t id) { Rooms().nextInstanceId = id; }

CInstance* RoomInstances_CreateInstance(int32_t object, float x, float y, float depth, int32_t layerId) {
    if (!Rooms().installedLists) {
        CRoom* live = Room_Current();
        return live ? live->CreateInstanceAtDepth(x, y, depth, object, layerId) : nullptr;
    }
    // Takes the current id, then advances it: at 5 the instance gets 5 and 6 is next. layerId is
    // not used on this path.
    auto* i = new CInstance(x, y, Rooms().nextInstanceId++, object, true);
    i->depth = depth;
    Instance_AddToIdMap(i);
    Rooms().installedLists->active.push_back(i);
    Rooms().created.push_back(i);
    return i;
}

void RoomInstances_DeleteCreated() {
    for (CInstance* i : Rooms().created) {
        // Unlinked before the delete so the list keeps no dangling pointer. Only the record
        // installed now is searched, so call this before installing another.
        if (Rooms().installedLists) {
            auto& a = Rooms().installedLists->active;
            a.erase(std::remove(a.begin(), a.end(), i), a.end());
        }
        delete i;
    }
    Rooms().created.clear();
}
