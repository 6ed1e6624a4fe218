#pragma once
// What the collector thread cannot release itself: member cells and values whose strings or
// arrays need the main thread's reference counts, and array handles to delete with the next
// batch. Filled by the thread, emptied by the main thread when the thread is idle.
#include <cstdint>

#include "runner/core/value_cell_pool.h"

struct RValue;
class GCArrayThing;

struct DeferredFreeList {
    ValueCellBatch cells;
    RValue** values = nullptr;
    uint8_t* recycle = nullptr;  // 1: the value is a pooled member cell to recycle
    int capacity = 0;
    int count = 0;
    GCArrayThing** arrays = nullptr;
    int arrayCapacity = 0;
    int arrayCount = 0;
};

void DeferredFreeList_AddValue(DeferredFreeList* list, RValue* value, int recycle);
void DeferredFreeList_AddArrayHandle(DeferredFreeList* list, GCArrayThing* handle);
