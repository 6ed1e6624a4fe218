#pragma once
// The paths of the game: loaded from the data file, added and deleted at run time. A deleted path
// leaves its slot empty, so the indices of the others never change. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/paths/path.h"

// A new empty path named "__newpath<index>" at the end of the table.
int32_t Path_Add();
// A copy of source at the end of the table, or -1 when source names no path.
int32_t Path_Duplicate(int32_t source);
// target takes source's settings and points (an empty target slot gets a new path). False when
// source names no path or target is outside the table; assigning a path to itself raises a runtime
// error and is refused.
bool Path_Assign(int32_t target, int32_t source);
bool Path_Delete(int32_t index);
// The path, or null outside the table or for an empty slot.
CPath* Path_Get(int32_t index);
bool Path_Exists(int32_t index);
// Number of slots: the bound path references are checked against.
int32_t Path_Count();
// "<undefined>" for a bad index or an empty slot.
const char* Path_GetName(int32_t index);
// The first existing path named exactly name, or -1.
int32_t Path_Find(const char* name);
void Path_GetIds(std::vector<int32_t>& out);
// The table becomes count slots; filled by Path_SetLoaded (the data file's reader).
void Path_ResetTable(int32_t count);
void Path_SetLoaded(int32_t index, CPath path, std::string name);
void Path_FreeAll();
