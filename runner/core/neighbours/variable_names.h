#pragma once
// The member-name table of variable access, until it lands. This stand-in keeps a plain table in
// memory: a new name gets the id 100000 + n in order of first use. It does not know the built-in
// variable rows (every name is a member), reads nothing from the game data and never forgets
// names.
#include <cstdint>

constexpr int32_t VARIABLE_MEMBER_ID_BASE = 100000;

// The member id of name, adding the name when it is new; -1 for a null name.
int32_t Variable_FindOrAddName(const char* name);
// The member id of name, or -1 when the name is not known (no name is created).
int32_t Variable_FindByName(const char* name);
// The name of a member id, or null.
const char* Variable_NameOf(int32_t id);
// Row of a built-in variable; the stand-in has none (-1).
int32_t BuiltinVar_FindByName(const char* name);
