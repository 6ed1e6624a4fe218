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
// Rows whose state lives in an area above core (the physics body behind phy_*), searched after the
// instance's own. rows must outlive the table; returns true so that it can run from a static
// initialiser.
bool InstanceVariableRows_Add(const InstanceVariableRow* rows, int count);
