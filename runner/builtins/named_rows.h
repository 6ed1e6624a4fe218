#pragma once
// A handler table looked up by name, for registrars that take their order from elsewhere.
#include <cstring>
#include <span>

#include "runner/core/builtin_table.h"

struct NamedHandler {
    const char* name;
    BuiltinHandler handler;
};

// The handler of the row named name; null when the table has no such row.
inline BuiltinHandler NamedHandler_Find(std::span<const NamedHandler> rows, const char* name) {
    for (const NamedHandler& row : rows)
        if (std::strcmp(row.name, name) == 0) return row.handler;
    return nullptr;
}
