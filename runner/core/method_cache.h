#pragma once
// The unbound method values that `method` made from function ids, one per id, kept for the whole
// process: every entry is a permanent collector root. Main thread only.
#include <cstdint>

#include "runner/core/containers/chash_map.h"

class QBObjectBase;

using MethodCacheMap = CHashMap<int32_t, QBObjectBase*>;

// The cached method of function id, or null.
QBObjectBase* MethodCache_Find(int32_t id);
// Roots method and files it under id; a method already filed under id loses its root.
void MethodCache_Insert(int32_t id, QBObjectBase* method);
// The map itself (its count and capacity).
const MethodCacheMap& MethodCache_Map();
// The collector is releasing every root (game end, restart): the entries go with them.
void MethodCache_Forget();
// Unroots every entry and empties the cache.
void MethodCache_Clear();
