/*
 * Reads and writes one shared atomic id with relaxed ordering, which orders no other data.
 */
#include "runner/core/async/async_load.h"

#include <atomic>

#include "runner/core/core_state.h"

int32_t AsyncLoad_GetMapId() { return Core_State().asyncLoadMap.load(std::memory_order_relaxed); }
void AsyncLoad_SetMapId(int32_t id) { Core_State().asyncLoadMap.store(id, std::memory_order_relaxed); }
