#pragma once
// The variable name tables: names to variable ids and back. Ids 0..9999 are rows of the built-in
// variable table; 100000 + n names a member variable (instance, struct or global member).
#include <cstdint>

constexpr int32_t VARIABLE_MEMBER_ID_BASE = 100000;
constexpr int32_t VARIABLE_BUILTIN_ID_LIMIT = 10000;

// Link resolution of the compiled code: a built-in row, else the first equal entry of the code
// variable list, else the name is appended there. Gives the id; the name is entered in the
// member-name hash under it when the hash does not have it yet.
int32_t Code_Variable_Find(const char* name);
// Member-name hash, else built-in row, else a new member id; -1 for a null name.
int32_t Variable_FindOrAddName(const char* name);
// Resolution of a variable chunk's and the descriptor's global names: a preloaded name gives its
// global slot, else a known member id, else a built-in row, else a new member id.
int32_t Variable_ResolveName(const char* name, int32_t kind = 0, int32_t id = 0);
// Member id of a known name, or -1; a name that resolves to a built-in row gives that row, so a
// member added under a built-in name is found again by the same name.
int32_t Variable_FindByName(const char* name);
// The member-name hash only; -1 when absent.
int32_t Variable_LookupName(const char* name);
// Enters a copy of name with id in the member-name hash.
void Variable_AddName(const char* name, int32_t id);
// Built-in row of name, else for kinds 0, 1, 2 and 4 the member-name hash; otherwise -1.
int32_t Variable_FindForDebugger(const char* name, int32_t kind);
// The number of member names entered so far (ids 100000 .. 100000 + count - 1).
int32_t Variable_MemberNameCount();
// Name of any variable id; "<unknown variable>" when none.
const char* Variable_NameOf(int32_t id);
// Frees both name arrays, reallocates them to the capacities and starts a new member-name hash.
void Variable_InitNameTables(int32_t preloadedCapacity, int32_t memberCapacity);

// Load-time settings of the game data: the new-format flag (bytecode version 15 or later) chooses
// the member-name table for Variable_NameOf, otherwise the code variable list answers.
void Variable_SetNewFormat(bool on);
bool Variable_IsNewFormat();
// Resets the code variable list to count empty slots.
void CodeVariableList_Reset(int32_t count);
// Stores a copy of name at position id - 100000 of the code variable list and the member-name
// table and enters it in the member-name hash (link entries that already carry a member id).
void Variable_StoreLinkedName(const char* name, int32_t id);
// Appends a copy of name to the preloaded global names; returns its slot.
int32_t Variable_AddPreloadedName(const char* name);
