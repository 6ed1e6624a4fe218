#pragma once
// Reference types: the high 32 bits of a ref value name one of 32 fixed types, the low 32 bits the
// index. The first byte groups them: 0x01 assets, 0x02 data structures, 0x04 instance-like
// handles, 0x08 runtime resources.
#include <cstdint>

struct RefTypeRow {
    const char* name;
    uint32_t id;
};
extern const RefTypeRow RefTypeTable[32];

// The type's name, or "unknown" for an id not in the table.
const char* RefType_GetName(uint32_t typeId);
// The id of the row named exactly name, or -1.
int64_t RefType_FindByName(const char* name);
