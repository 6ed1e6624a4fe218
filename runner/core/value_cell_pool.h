#pragma once
// Member cells of script-visible objects: 16-byte cells from a lock-free front list (main thread)
// backed by a private pool.
#include <cstdint>

// A list of released cells built off the main thread and spliced in later in one step.
struct ValueCellBatch {
    void* head = nullptr;
    void* tail = nullptr;
    // Cells pushed and not yet in the pool's free count: a batch is counted once, not per cell
    // (an atomic add per cell stalls each release on the store before it).
    int64_t uncounted = 0;
};

// Pushes a released cell on the front of batch (the per-cell part of ValueCellPool_Free, inline
// for the collector thread's loop).
inline void ValueCellBatch_Push(ValueCellBatch* batch, void* cell) {
    *static_cast<void**>(cell) = batch->head;
    batch->head = cell;
    if (!batch->tail) batch->tail = cell;
    ++batch->uncounted;
}

// A 16-byte cell; its contents are not cleared. Main thread only.
void* ValueCellPool_Alloc();
// Gives a cell back: onto the front list, or onto the front of batch when one is given (counted
// as free when the batch is counted or spliced).
void ValueCellPool_Free(void* cell, ValueCellBatch* batch);
// Cells a pooled struct keeps for its next members count as free: n more of them (on the batch
// when given, else at once), one fewer when one is handed out again, and one given back to the
// pool from there is already counted.
void ValueCellPool_CountKept(int n, ValueCellBatch* batch);
void ValueCellPool_TakeKept();
void ValueCellPool_FreeKept(void* cell, ValueCellBatch* batch);
// Counts the batch's cells pushed since its last count as free; by the thread that fills it.
void ValueCellPool_CountBatch(ValueCellBatch* batch);
// Counts what is left, puts a whole batch in front of the front list and empties it. Main thread only.
void ValueCellPool_SpliceBatch(ValueCellBatch* batch);
// 16 x (free cells of the private pool + cells on the front list and in pending batches).
uint64_t ValueCellPool_FreeBytes();
// 16 x the cells handed out and not given back.
uint64_t ValueCellPool_Bytes();
