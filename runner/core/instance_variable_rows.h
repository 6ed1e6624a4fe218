#pragma once
// Getters and setters of the built-in instance variables whose state lives in CInstance.
#include "runner/core/builtin_variable_table.h"

struct InstanceVariableRow {
    const char* name;
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;  // null: read-only
};

// The row of that name, or null when the variable's subsystem is not built yet.
const InstanceVariableRow* InstanceVariableRow_Find(const char* name);
