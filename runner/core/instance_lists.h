#pragma once
// The shared instance lists: the instance-id map, the pending activation, object-change and
// depth-change lists, and the two instance-lists-changed flags. The rooms and the event passes
// consume them. Main thread only.
#include <cstdint>
#include <vector>

class CInstance;

// Instance-id map.
void Instance_AddToIdMap(CInstance* instance);
// Removes the instance's id entry when it holds this instance.
void Instance_RemoveFromIdMap(CInstance* instance);
CInstance* Instance_FindById(int32_t id);
// Visits every mapped instance: fn(instance, context).
using InstanceVisitor = void (*)(CInstance* instance, void* context);
void Instance_ForEachMapped(InstanceVisitor fn, void* context);
// Shutdown: removes and deletes every mapped instance.
void Instance_DeleteAll();

std::vector<CInstance*>& Instance_ActivationList();
std::vector<CInstance*>& Instance_ChangeList();
std::vector<CInstance*>& Instance_DepthChangeList();
// Appends unless already there.
void Instance_AppendUnique(std::vector<CInstance*>& list, CInstance* instance);
// Takes the instance off the three pending lists.
void Instance_RemoveFromPendingLists(CInstance* instance);
// The two instance-lists-changed flags are Core_State().pendingLists.changed and .withChanged.
