#pragma once
// The collision trees and their dirty and check lists, until instance iteration and the trees
// land. The stand-in keeps no trees: marking, updating and removing only keep the instance's
// tree flag (0x8000) consistent, and the all-in-trees flag is whatever a caller set.
class CInstance;

struct InstanceBox {
    float left = 0, top = 0, right = 0, bottom = 0;
};

bool CollisionTrees_AllInTrees();
void CollisionTrees_SetAllInTrees(bool on);
// Queues the instance for its tree refresh / for the collision event pass.
void CollisionTrees_MarkDirty(CInstance* instance);
void CollisionTrees_MarkCheck(CInstance* instance);
// Moves the instance's entry from old to its current box (inserting it when missing).
void CollisionTrees_Update(CInstance* instance, const InstanceBox& old);
// Takes the instance out of its tree and both lists.
void CollisionTrees_Remove(CInstance* instance);
