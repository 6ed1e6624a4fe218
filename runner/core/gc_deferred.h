#pragma once
// What the collector thread cannot release itself: member cells and values whose strings or
// arrays need the main thread's reference counts, and array handles to delete with the next
// batch. Filled by the thread, emptied by the main thread when the thread is idle.
#include <cstdint>

#include "runner/core/value_cell_pool.h"

struct RValue;
class GCArrayThing;

struct DeferredFreeList {
    ValueCellBatch cells;             // pooled cells to give back to the cell pool on the main thread
    RValue** values = nullptr;        // values whose release needs the main thread (strings, arrays)
    uint8_t* recycle = nullptr;       // 1: the value is a pooled member cell to recycle
    int capacity = 0;                 // entries allocated in values and recycle
    int count = 0;                    // entries in use
    GCArrayThing** arrays = nullptr;  // array handles to free on the main thread
    int arrayCapacity = 0;            // entries allocated
    int arrayCount = 0;               // entries in use
};

void DeferredFreeList_AddValue(DeferredFreeList* list, RValue* value, int recycle);
// Releases what a pooled struct's kept member cell holds: a string or an array goes on the list
// (the cell stays with its map), and a plain value's cell is only read.
void DeferredFreeList_ReleaseKept(DeferredFreeList* list, RValue* cell);
// True when a kept member cell holds nothing that releasing it would give back.
bool DeferredFreeList_KeptHoldsNothing(const RValue* cell);
void DeferredFreeList_AddArrayHandle(DeferredFreeList* list, GCArrayThing* handle);
