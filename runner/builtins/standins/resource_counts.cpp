#include "runner/builtins/standins/resource_counts.h"

#include <algorithm>

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

int32_t Instance_NextId() {
    int32_t next = 100000;
    Instance_ForEachMapped(
        [](CInstance* i, void* context) {
            auto* n = static_cast<int32_t*>(context);
            *n = std::max(*n, InstanceWorld_Get().Id(i) + 1);
        },
        &next);
    return next;
}

int32_t ParticleSystem_Count() { return 0; }
int32_t ParticleType_Count() { return 0; }
