// Stand-in current room: a record installed by callers; creation goes only to the active list.
#include "runner/core/neighbours/room_instances.h"

#include <algorithm>

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

namespace {
// Only the pointer is kept: the caller owns the room and must keep it alive while it is installed.
RoomInstances* g_room = nullptr;
std::vector<int32_t> g_order;
int32_t g_nextId = 100000;
std::vector<CInstance*> g_created;
}  // namespace

RoomInstances* RoomInstances_Current() { return g_room; }
void RoomInstances_SetCurrent(RoomInstances* room) { g_room = room; }
void RoomInstances_SetOrder(const std::vector<int32_t>& order) { g_order = order; }
const std::vector<int32_t>& RoomInstances_Order() { return g_order; }
bool RoomInstances_Exists(int32_t index) { return std::find(g_order.begin(), g_order.end(), index) != g_order.end(); }
int32_t RoomInstances_NextInstanceId() { return g_nextId; }
void RoomInstances_SetNextInstanceId(int32_t id) { g_nextId = id; }

CInstance* RoomInstances_CreateInstance(int32_t object, float x, float y, float depth) {
    // Tested before the id is taken, so a call without a room uses up no id.
    if (!g_room) return nullptr;
    // Takes the current id, then advances: from 100000 the first instance gets 100000 and the
    // second 100001.
    auto* i = new CInstance(x, y, g_nextId++, object, true);
    i->depth = depth;
    Instance_AddToIdMap(i);
    g_room->active.push_back(i);
    // This second list decides what RoomInstances_DeleteCreated frees; instances put into the
    // active list by other code are left alone.
    g_created.push_back(i);
    return i;
}

void RoomInstances_DeleteCreated() {
    for (CInstance* i : g_created) {
        if (g_room) {
            auto& a = g_room->active;
            // Unlinked before the delete, so this room's active list keeps no pointer to freed
            // memory.
            a.erase(std::remove(a.begin(), a.end(), i), a.end());
        }
        delete i;
    }
    g_created.clear();
}
