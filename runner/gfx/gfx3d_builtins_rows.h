#pragma once
// Registration tables of the graphics built-in categories.
#include "runner/core/builtin_table.h"

struct GfxBuiltinRow {
    const char* name;
    BuiltinHandler handler;  // null: a row whose subsystem is not built yet (raises "not available")
    int argCount;
};

// Appends the rows in table order.
template <int N>
void GfxBuiltin_RegisterRows(const GfxBuiltinRow (&rows)[N]) {
    for (const GfxBuiltinRow& r : rows) {
        if (r.handler) Builtin_Register(r.name, r.handler, r.argCount);
        else Builtin_RegisterUnavailable(r.name, r.argCount);
    }
}
