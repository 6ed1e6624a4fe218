#pragma once
// Reading the result maps of asynchronous events as game code would with ds_map_find_value.
#include <optional>
#include <string>

#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"

namespace asynctest {

inline const RValue* MapValue(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Lookup(map);
    if (!m) return nullptr;
    RValue k{};
    RValue_AssignString(&k, key);
    const DsMapEntry* e = m->Find(&k);
    RValue_Release(&k);
    return e ? &e->value : nullptr;
}
// The number under key, or nothing when the map or key is missing or not a number.
inline std::optional<double> MapNumber(int32_t map, const char* key) {
    const RValue* v = MapValue(map, key);
    if (!v || RValue_Kind(v) != KIND_NUMBER) return std::nullopt;
    return v->real;
}
inline std::optional<std::string> MapText(int32_t map, const char* key) {
    const RValue* v = MapValue(map, key);
    if (!v || RValue_Kind(v) != KIND_STRING) return std::nullopt;
    return std::string(RValueString_Text(v->str));
}
inline int MapSize(int32_t map) {
    CDS_Map* m = DsMap_Lookup(map);
    return m ? m->Size() : -1;
}

}  // namespace asynctest
