#include "runner/builtins/standins/resource_counts.h"

#include <algorithm>

#include "runner/audio/qbal/sound_asset.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/script.h"
#include "runner/core/object_table.h"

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

const char* Asset_GetName(int32_t index, int32_t assetKind) {
    switch (assetKind) {
    case 0:
        return Object_FindByIndex(index) ? Object_GetName(index) : nullptr;
    case 2:
        if (index < 0 || size_t(index) >= Asset_Table().size() || !Asset_Table()[size_t(index)]) return nullptr;
        return size_t(index) < Asset_Names().size() ? Asset_Names()[size_t(index)].c_str() : "";
    case 5: {
        CScript* s = Script_GetByIndex(index);
        return s ? (s->name ? s->name : "") : nullptr;
    }
    default:
        return nullptr;
    }
}
