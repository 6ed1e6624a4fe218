/*
 * Hands out and takes back 16-byte cells, keeping released ones on a linked list that allocation
 * tries before the bucket pool. Cells released with a batch gather on the batch's own list until a
 * splice puts them in front of the main one. The bucket pool still sees such parked cells as in
 * use, so an atomic count of them corrects both byte queries. The list head has no
 * synchronisation; other threads may touch only their batch and the count.
 */
#include "runner/core/value_cell_pool.h"

#include <atomic>

#include "runner/core/bucket.h"

namespace {
struct CellPool {
    CBucket<16, 1048576, false> pool;
    void* head = nullptr;  // main thread only
    // Batches are counted from the collector thread, so the count is atomic.
    std::atomic<int64_t> count{0};
};

// Placement new into static storage builds the pool on first use and never destroys it, so
// releases during program exit still find it.
CellPool& P() {
    alignas(CellPool) static unsigned char storage[sizeof(CellPool)];
    static CellPool* p = new (storage) CellPool();
    return *p;
}
}  // namespace

void* ValueCellPool_Alloc() {
    CellPool& p = P();
    if (p.head) {
        void* cell = p.head;
        // A parked cell's first bytes hold the pointer to the next one.
        p.head = *static_cast<void**>(cell);
        p.count.fetch_sub(1, std::memory_order_relaxed);
        return cell;
    }
    return p.pool.Alloc(false);
}

void ValueCellPool_Free(void* cell, ValueCellBatch* batch) {
    if (!cell) return;
    if (batch) {
        ValueCellBatch_Push(batch, cell);
        return;
    }
    CellPool& p = P();
    *static_cast<void**>(cell) = p.head;
    p.head = cell;
    p.count.fetch_add(1, std::memory_order_relaxed);
}

void ValueCellPool_CountKept(int n, ValueCellBatch* batch) {
    if (batch) batch->uncounted += n;
    else P().count.fetch_add(n, std::memory_order_relaxed);
}

void ValueCellPool_TakeKept() { P().count.fetch_sub(1, std::memory_order_relaxed); }

// The cell was counted when it was kept and the free counts it again, so one is taken off: a batch
// at 5 goes to 6 and back to 5.
void ValueCellPool_FreeKept(void* cell, ValueCellBatch* batch) {
    ValueCellPool_Free(cell, batch);
    if (batch) --batch->uncounted;
    else ValueCellPool_TakeKept();
}

void ValueCellPool_CountBatch(ValueCellBatch* batch) {
    if (!batch || !batch->uncounted) return;
    P().count.fetch_add(batch->uncounted, std::memory_order_relaxed);
    batch->uncounted = 0;
}

void ValueCellPool_SpliceBatch(ValueCellBatch* batch) {
    // Counting comes before the empty-list test because kept cells can leave a count on a batch
    // that holds no cells.
    ValueCellPool_CountBatch(batch);
    if (!batch || !batch->head) return;
    CellPool& p = P();
    *static_cast<void**>(batch->tail) = p.head;
    p.head = batch->head;
    batch->head = batch->tail = nullptr;
}

uint64_t ValueCellPool_Bytes() {
    CellPool& p = P();
    const int64_t n = p.count.load(std::memory_order_relaxed);
    const uint64_t parked = 16 * static_cast<uint64_t>(n > 0 ? n : 0);
    const uint64_t out = p.pool.InUseBytes();
    // With 160 bytes in use and 3 cells parked, 112 remain. The two figures are read separately,
    // so the result stops at zero instead of wrapping.
    return out > parked ? out - parked : 0;
}

uint64_t ValueCellPool_FreeBytes() {
    CellPool& p = P();
    int64_t n = p.count.load(std::memory_order_relaxed);
    return p.pool.FreeBytes() + 16 * static_cast<uint64_t>(n > 0 ? n : 0);
}
