#include "runner/core/async/async_load.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_AsyncLoadMap{-1};
}  // namespace

int32_t AsyncLoad_GetMapId() { return g_AsyncLoadMap.load(std::memory_order_relaxed); }
void AsyncLoad_SetMapId(int32_t id) { g_AsyncLoadMap.store(id, std::memory_order_relaxed); }
