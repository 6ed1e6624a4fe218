#pragma once
// A handler table looked up by name, for registrars that take their order from elsewhere.
#include <cstring>
#include <span>

#include "runner/core/builtin_table.h"

struct NamedHandler {
    const char* name;
    BuiltinHandler handler;
};

// Registers the row named name with argCount; false when the table has no such row.
inline bool NamedHandler_Register(std::span<const NamedHandler> rows, const char* name, int argCount) {
    for (const NamedHandler& row : rows)
        if (std::strcmp(row.name, name) == 0) {
            Builtin_Register(name, row.handler, argCount);
            return true;
        }
    return false;
}
