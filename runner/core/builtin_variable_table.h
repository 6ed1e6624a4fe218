#pragma once
// The built-in variable table: up to 500 rows of {name, getter, setter, can-set}. A row's number
// is its variable id; rows below the instance-variable boundary are per-instance variables, the
// rest are global. Main thread only; filled once before the game data is read.
#include <cstdint>
#include <span>

class QBObjectBase;
struct RValue;

using BuiltinVarGetter = bool (*)(QBObjectBase* instance, int32_t arrayIndex, RValue* out);
using BuiltinVarSetter = bool (*)(QBObjectBase* instance, int32_t arrayIndex, const RValue* value);

struct BuiltinVariableEntry {
    char* name;
    BuiltinVarGetter getter;  // null: the subsystem behind the row is not built yet
    BuiltinVarSetter setter;  // null: read-only, or (with canSet) not built yet
    uint8_t canSet;
};

constexpr int32_t BUILTIN_VAR_MAX_ROWS = 500;

// Appends a row; a full table shows "INTERNAL ERROR: Adding too many variables" and adds nothing.
void BuiltinVar_Register(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter, bool ignored = false);
// A row whose subsystem is not built yet: it keeps its name and id, and reading it (or writing a
// writable one) reports that the variable is not available. A getter may already be given.
void BuiltinVar_RegisterPending(const char* name, bool writable, BuiltinVarGetter getter = nullptr);
// Row of name, or -1 (names are compared as text, not only by hash).
int32_t BuiltinVar_FindByName(const char* name);
// "<unknown built-in variable>" for a row outside the table.
const char* BuiltinVar_NameOf(int32_t row);
// out becomes unset; false for a row outside 0..9999, else the getter's result.
bool BuiltinVar_Get(QBObjectBase* instance, int32_t row, int32_t arrayIndex, RValue* out);
// False for a row outside 0..9999 or without a setter, else the setter's result.
bool BuiltinVar_Set(QBObjectBase* instance, int32_t row, int32_t arrayIndex, const RValue* value);
// True when the row exists and may be written.
bool BuiltinVar_CanSet(int32_t row);

// The registrars of the rows after the instance rows, in row order. Each area registers the rows
// whose data it owns; the composition root (runner/app) installs the ordered list, which must
// outlive the table. Returns true so that it can run from a static initialiser.
using BuiltinVarRegistrar = void (*)();
bool BuiltinVar_SetRegistrars(std::span<const BuiltinVarRegistrar> registrars);

// Builds the table: the instance rows, then the installed registrars (the first sets the boundary).
void BuiltinVar_InitTable();
void BuiltinVar_RegisterInstanceVars();
// Frees the row names and the name hash (finalisation); the table is empty afterwards.
void BuiltinVar_FreeTable();

int32_t BuiltinVar_Count();
// Rows below this are instance variables.
int32_t BuiltinVar_InstanceBoundary();
void BuiltinVar_SetInstanceBoundary(int32_t boundary);
const BuiltinVariableEntry* BuiltinVar_Row(int32_t row);
