/*
 * Finds the next instance id by scanning the mapped instances, and answers both particle slot
 * counts through installed function pointers, which give 0 until set.
 */
#include "runner/builtins/standins/resource_counts.h"

#include <algorithm>

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

int32_t Instance_NextId() {
    // The floor when nothing is mapped; with ids 100002 and 100007 mapped the result is 100008.
    int32_t next = 100000;
    Instance_ForEachMapped(
        [](CInstance* i, void* context) {
            auto* n = static_cast<int32_t*>(context);
            *n = std::max(*n, InstanceWorld_Get().Id(i) + 1);
        },
        &next);
    return next;
}

namespace {
int32_t (*g_systems)() = nullptr;
int32_t (*g_types)() = nullptr;
}  // namespace

bool ResourceCounts_InstallParticles(int32_t (*systems)(), int32_t (*types)()) {
    g_systems = systems;
    g_types = types;
    return true;
}
int32_t ParticleSystem_SlotCount() { return g_systems ? g_systems() : 0; }
int32_t ParticleType_SlotCount() { return g_types ? g_types() : 0; }
