#include "runner/core/ref_types.h"

#include <cstring>

const RefTypeRow RefTypeTable[32] = {
    {"instance", 0x4000001}, {"ds_list", 0x2000001}, {"ds_map", 0x2000002}, {"ds_grid", 0x2000004},
    {"ds_queue", 0x2000008}, {"ds_stack", 0x2000010}, {"ds_priority", 0x2000020}, {"object", 0x1000000},
    {"sprite", 0x1000001}, {"sound", 0x1000002}, {"room", 0x1000003}, {"path", 0x1000004},
    {"script", 0x1000005}, {"font", 0x1000006}, {"timeline", 0x1000007}, {"shader", 0x1000008},
    {"sequence", 0x1000009}, {"animcurve", 0x100000a}, {"particle_system_resource", 0x100000b},
    {"dbgref", 0x4000002}, {"particle_system_instance", 0x4000004}, {"particle_emitter", 0x4000008},
    {"particle_type", 0x4000010}, {"buffer", 0x8000001}, {"vertex_buffer", 0x8000002},
    {"vertex_format", 0x8000003}, {"surface", 0x8000004}, {"time_source", 0x8000005}, {"layer", 0x8000006},
    {"flexpanel", 0x8000007}, {"tilemap", 0x100000c}, {"tileset", 0x100000d},
};

const char* RefType_GetName(uint32_t typeId) {
    for (const RefTypeRow& row : RefTypeTable)
        if (row.id == typeId) return row.name;
    return "unknown";
}

int64_t RefType_FindByName(const char* name) {
    if (!name) return -1;
    for (const RefTypeRow& row : RefTypeTable)
        if (std::strcmp(row.name, name) == 0) return row.id;
    return -1;
}
