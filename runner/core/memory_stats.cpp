// Usage figures from the manager's own counters: live heap bytes stand in for a walk of the C heap
// (pool chunks are heap blocks, so they are in it), less what the pools hold free.
#include "runner/core/memory_manager.h"
#include "runner/core/value_cell_pool.h"

void Memory_GatherStats(uint64_t* used, uint64_t* freeBytes, uint64_t* peak) {
    // Pool figures are read before the statistics lock: pools take that lock while they grow.
    uint64_t poolFree = MemoryManager::GetPoolFreeBytes() + ValueCellPool_FreeBytes();
    uint64_t live = MemoryManager::GetLiveBytes();
    uint64_t u = live > poolFree ? live - poolFree : 0;
    *used = u;
    *freeBytes = poolFree;
    *peak = MemoryManager::RaisePeak(u);
}
