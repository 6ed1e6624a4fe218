#include "runner/core/standins/instance_world.h"

#include "runner/core/instance_world_tables.h"

namespace {
constinit InstanceWorld* g_world = nullptr;
constinit InstanceWorld* g_default = nullptr;
}  // namespace

// The installed world, else the default (the shell's live world once rooms are linked in), else the
// instance and object tables alone.
InstanceWorld& InstanceWorld_Get() {
    if (g_world) return *g_world;
    return g_default ? *g_default : InstanceTableWorld_Get();
}
void InstanceWorld_Set(InstanceWorld* world) { g_world = world; }
bool InstanceWorld_SetDefault(InstanceWorld* world) {
    g_default = world;
    return true;
}
