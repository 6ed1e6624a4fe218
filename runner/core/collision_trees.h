#pragma once
// The three collision trees (one per collision space) and the two lists that keep them current
// lazily: the dirty list (entries that must follow their box) and the check list (instances whose
// collisions the next collision pass examines). Both lists are newest first. Main thread only.
#include <cstdint>
#include <vector>

#include "runner/core/rtree.h"

class CInstance;

struct InstanceBox {
    float left = 0, top = 0, right = 0, bottom = 0;
};

using CollisionTree = RTree<CInstance*>;

// Normalised to min/max.
RTreeRect Collision_BoxRect(const InstanceBox& box);

// Space 2 with flag 0x4000000, else 1 with 0x2000000, else 0.
int Instance_GetCollisionSpace(const CInstance* instance);
// The tree of a space (0..2), made on first use.
CollisionTree* Collision_GetTree(int space);
// Three empty trees; both lists emptied without touching the instances.
void Collision_ResetTrees();
void Collision_FreeTrees();
// Empty trees, then every active instance of the current room re-enters through its box.
void Collision_RebuildTrees(bool clearQueried);
// Where the rebuild finds the current room's active and deactivated lists: false when no room runs.
// The shell installs its rooms; returns true so that it can run from a static initialiser.
using CollisionRoomSource = bool (*)(const std::vector<CInstance*>** active,
                                     const std::vector<CInstance*>** deactivated);
bool Collision_SetRoomSource(CollisionRoomSource source);
// Recomputes the box (and so the entry) of every live instance on the dirty list; empties it.
void Collision_RefreshDirty();
// Rollback multiplayer: managed instances (0x200000) stay out of the trees while it runs.
void Collision_ExcludeManagedInstances();
void Collision_IncludeManagedInstances();
bool Collision_RollbackActive();
uint32_t Collision_ExclusionMask();

bool CollisionTrees_AllInTrees();
void CollisionTrees_SetAllInTrees(bool on);
// Queues the instance for its tree refresh / for the collision event pass (to the head).
void CollisionTrees_MarkDirty(CInstance* instance);
void CollisionTrees_MarkCheck(CInstance* instance);
// Moves the instance's entry from old to its current box (inserting it when missing).
void CollisionTrees_Update(CInstance* instance, const InstanceBox& old);
// Takes the instance out of its tree and both lists.
void CollisionTrees_Remove(CInstance* instance);
// Inserts with the current box and sets 0x8000 (query preparation).
void CollisionTrees_InsertCurrent(CInstance* instance);
// The check list, head first; unlinking and re-adding go through the calls above.
std::vector<CInstance*> CollisionTrees_CheckListSnapshot();
void CollisionTrees_UnlinkCheck(CInstance* instance);
bool CollisionTrees_OnCheckList(const CInstance* instance);
bool CollisionTrees_OnDirtyList(const CInstance* instance);
