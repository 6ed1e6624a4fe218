#pragma once
// The current room as the instance commands, the iterator and the collision trees see it: the live
// room of the frame loop, or a record a caller installs (tests). An installed record has its own
// room order and creates instances only on its active list with its own next id.
#include <cstdint>
#include <vector>

class CInstance;

struct RoomInstances {
    int32_t index = 0;                    // the room's index in the room table
    std::vector<CInstance*> active;       // list order
    std::vector<CInstance*> deactivated;  // instances deactivated by game code, skipped by every pass
    // A list holds instances marked for removal, dropped at the next clean-up rather than mid-walk.
    bool activeNeedsCleanUp = false;       // ... on the active list
    bool deactivatedNeedsCleanUp = false;  // ... on the deactivated list
};

// Null when no room runs.
RoomInstances* RoomInstances_Current();
void RoomInstances_SetCurrent(RoomInstances* room);
// The room order (room indices) and which rooms exist.
void RoomInstances_SetOrder(const std::vector<int32_t>& order);
const std::vector<int32_t>& RoomInstances_Order();
bool RoomInstances_Exists(int32_t index);
// Creates an instance of object at (x, y) in the current room with the next instance id: added to
// the id map, the object's lists and the room's active list, and put on the layer with layerId
// (else on the dynamic layer of its depth). Null without a room.
CInstance* RoomInstances_CreateInstance(int32_t object, float x, float y, float depth, int32_t layerId = -1);
// The id the next created instance takes.
int32_t RoomInstances_NextInstanceId();
void RoomInstances_SetNextInstanceId(int32_t id);
// Created instances are kept here until a caller frees them (tests); rooms will own them.
void RoomInstances_DeleteCreated();
