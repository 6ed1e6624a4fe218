/*
 * Answers variable access from whichever room is current at the time of the call, keeping no room
 * pointer, and passes events on to the global dispatcher.
 */
#include "runner/shell/instance_world_live.h"

#include "runner/core/instance.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room_instances.h"

bool LiveInstanceWorld::HasCurrentRoom() { return RoomInstances_Current() != nullptr; }
void LiveInstanceWorld::RoomActiveInstances(std::vector<QBObjectBase*>& out) {
    if (RoomInstances* room = RoomInstances_Current()) out.insert(out.end(), room->active.begin(), room->active.end());
}
// Without the leading "::" this would call itself forever.
void LiveInstanceWorld::PerformEventAll(int32_t type, int32_t number) { ::PerformEventAll(type, number); }

LiveInstanceWorld& LiveInstanceWorld_Get() {
    static LiveInstanceWorld world;
    return world;
}
