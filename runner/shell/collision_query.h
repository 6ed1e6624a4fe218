#pragma once
// Tree preparation for a shape query, and the collision event pass of each step.
#include <cstdint>
#include <vector>
#include "runner/shell/event_dispatch.h"  // Instance_IsLive

class CObject;
class CInstance;

// 1: search the trees; 2: walk the target's lists; -1: nothing can match.
int Collision_PrepareQuery(int32_t target, CObject** outObject);
// The instance matches a query target (-3 any, an id, or an object and its descendants).
bool Collision_TargetMatches(const CInstance* instance, int32_t target);
// The instances a command target names, in list order: -3 the room's active list, an id that
// instance, an object its all-instances list.
std::vector<CInstance*> Collision_TargetList(int32_t target);
// The collision step of the update (no physics world).
void HandleCollision();
// Both instances go back to their previous position (and previous path position).
void Collision_ReturnToPrevious(CInstance* instance);
