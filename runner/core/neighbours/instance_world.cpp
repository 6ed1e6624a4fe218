#include "runner/core/neighbours/instance_world.h"

#include "runner/core/instance_world_live.h"

namespace {
InstanceWorld* g_world = nullptr;
}  // namespace

// The live world unless a test installed its own.
InstanceWorld& InstanceWorld_Get() { return g_world ? *g_world : LiveInstanceWorld_Get(); }
void InstanceWorld_Set(InstanceWorld* world) { g_world = world; }
