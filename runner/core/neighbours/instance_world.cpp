#include "runner/core/neighbours/instance_world.h"

namespace {
InstanceWorld g_nullWorld;
InstanceWorld* g_world = &g_nullWorld;
}  // namespace

InstanceWorld& InstanceWorld_Get() { return *g_world; }
void InstanceWorld_Set(InstanceWorld* world) { g_world = world ? world : &g_nullWorld; }
