#pragma once
// Engine-wide tables of the runtime core, built by static constructors before the entry point.
// (The memory pools and the chunk registry are the manager's own, made on first use.)
#include <cstdint>

#include "runner/core/containers/array_structure.h"
#include "runner/core/containers/chash.h"
#include "runner/core/containers/grow_array.h"

class CInstance;

// Instance id -> instance, 512 buckets.
extern CHash<CInstance> g_InstanceIdHash;
// Variable names registered before the game data loads, capacity 8.
extern cGrowArray<const char*> g_PreloadedVariableNames;
// Member-variable names by index, capacity 8.
extern cGrowArray<const char*> g_MemberNameTable;
