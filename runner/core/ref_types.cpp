/*
 * Translates between reference type ids and their names by scanning one table, first match first.
 * The ids and names are each unique, so the two lookups undo each other: 0x1000004 gives "path"
 * and "path" gives 0x1000004.
 */
#include "runner/core/ref_types.h"

#include <cstring>

// Row order does not matter to the lookups. A size above the number of rows would leave null
// names, which strcmp must not receive.
const RefTypeRow RefTypeTable[32] = {
    {"instance", kRefTypeInstance},
    {"ds_list", kRefTypeDsList},
    {"ds_map", kRefTypeDsMap},
    {"ds_grid", kRefTypeDsGrid},
    {"ds_queue", kRefTypeDsQueue},
    {"ds_stack", kRefTypeDsStack},
    {"ds_priority", kRefTypeDsPriority},
    {"object", kRefTypeObject},
    {"sprite", kRefTypeSprite},
    {"sound", kRefTypeSound},
    {"room", kRefTypeRoom},
    {"path", kRefTypePath},
    {"script", kRefTypeScript},
    {"font", kRefTypeFont},
    {"timeline", kRefTypeTimeline},
    {"shader", kRefTypeShader},
    {"sequence", kRefTypeSequence},
    {"animcurve", kRefTypeAnimCurve},
    {"particle_system_resource", kRefTypeParticleAsset},
    {"dbgref", kRefTypeDebugRef},
    {"particle_system_instance", kRefTypeParticleSystem},
    {"particle_emitter", kRefTypeParticleEmitter},
    {"particle_type", kRefTypeParticleType},
    {"buffer", kRefTypeBuffer},
    {"vertex_buffer", kRefTypeVertexBuffer},
    {"vertex_format", kRefTypeVertexFormat},
    {"surface", kRefTypeSurface},
    {"time_source", kRefTypeTimeSource},
    {"layer", kRefTypeLayer},
    {"flexpanel", kRefTypeFlexPanel},
    {"tilemap", kRefTypeTilemap},
    {"tileset", kRefTypeTileset},
};

const char* RefType_GetName(uint32_t typeId) {
    for (const RefTypeRow& row : RefTypeTable)
        if (row.id == typeId) return row.name;
    return "unknown";
}

// The signed 64-bit result holds any 32-bit id and still leaves -1 free for a null or unknown
// name.
int64_t RefType_FindByName(const char* name) {
    if (!name) return -1;
    for (const RefTypeRow& row : RefTypeTable)
        if (std::strcmp(row.name, name) == 0) return row.id;
    return -1;
}
