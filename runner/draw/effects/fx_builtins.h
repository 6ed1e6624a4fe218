#pragma once
// The fx built-ins (FX objects and their parameters) and the layer fx built-ins (an FX object on a
// room layer, switched on and off), by name: the resource table registers them in its own order.
#include <span>

#include "runner/core/builtin_table.h"

struct EffectBuiltinRow {
    const char* name;         // the script-visible name
    BuiltinHandler handler;   // checks its own argument count
};
std::span<const EffectBuiltinRow> EffectBuiltins_Rows();
