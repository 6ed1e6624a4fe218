// Stand-in trees: nothing is indexed; the tree flag follows the calls.
#include "runner/core/neighbours/collision_trees.h"

#include "runner/core/instance.h"

namespace {
// Changes only through the setter; updating or removing an instance leaves it alone.
bool g_allInTrees = false;
}

bool CollisionTrees_AllInTrees() { return g_allInTrees; }
void CollisionTrees_SetAllInTrees(bool on) { g_allInTrees = on; }
void CollisionTrees_MarkDirty(CInstance*) {}
void CollisionTrees_MarkCheck(CInstance*) {}
// The old box is ignored because no entry is moved. Only the flag bit changes, so repeated calls
// have no further effect.
void CollisionTrees_Update(CInstance* instance, const InstanceBox&) { instance->instanceFlags |= INSTANCE_FLAG_IN_TREE; }
void CollisionTrees_Remove(CInstance* instance) { instance->instanceFlags &= ~INSTANCE_FLAG_IN_TREE; }
