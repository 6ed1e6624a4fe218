#pragma once
// Member cells of script-visible objects: 16-byte cells from a lock-free front list (main thread)
// backed by a private pool.
#include <cstdint>

// A list of released cells built off the main thread and spliced in later in one step.
struct ValueCellBatch {
    void* head = nullptr;
    void* tail = nullptr;
};

// A 16-byte cell; its contents are not cleared. Main thread only.
void* ValueCellPool_Alloc();
// Gives a cell back: onto the front list, or onto the front of batch when one is given.
void ValueCellPool_Free(void* cell, ValueCellBatch* batch);
// Puts a whole batch in front of the front list and empties it. Main thread only.
void ValueCellPool_SpliceBatch(ValueCellBatch* batch);
// 16 x (free cells of the private pool + cells on the front list and in pending batches).
uint64_t ValueCellPool_FreeBytes();
// 16 x the cells handed out and not given back.
uint64_t ValueCellPool_Bytes();
