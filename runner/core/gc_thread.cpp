// The "GC Thread": releases the members of swept objects, deletes them or queues them for the
// pools, and defers what needs the main thread. Plain pooled structs, most of the garbage, are
// readied for the pool by the sweep, which has their headers in its cache: the thread gets only
// their member maps, and none of a struct whose few members hold nothing to release (numbers,
// booleans), which the sweep puts back in the pool itself. The hand-over is two counters
// (batches posted, batches done) with release/acquire ordering; the main thread touches the
// shared lists only when done == posted, and both sides block with atomic waits instead of
// spinning.
//
// Waking the thread costs the main thread a system call, more than sweeping a young generation's
// garbage (tens of microseconds where waking another processor is slow), so swept objects of the
// per-frame steps are gathered over a few cycles and posted as one batch, and the main thread
// does not wake the thread for it: while batches keep coming the thread looks for one on its own
// clock. After a second without work it sleeps until woken; forced collections, the shutdown
// paths and a main thread about to wait for the thread wake it at once.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_deferred.h"
#include "runner/core/gc_internal.h"
#include "runner/core/memory_manager.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/value_cell_pool.h"
#include "runner/core/base/console.h"
#include "runner/core/base/thread.h"
#include "runner/core/base/timing.h"
#include "runner/core/base/wait_word.h"
#include "runner/core/core_state.h"

namespace {
// A batch is posted once it holds this many objects, or has waited this many sweeps.
constexpr int kBatchObjects = 4096;
constexpr int kBatchSweeps = 32;
// How often the thread looks for a batch while the game makes garbage, and after how long without
// one it sleeps until woken.
constexpr int64_t kLookUs = 8000;
constexpr int64_t kSleepAfterUs = 1000000;
// A kept map of at most this many members has its cells read by the sweep: holding nothing to
// release, its struct skips the thread.
constexpr int kFewMembers = 4;

struct SweptMap {
    MemberHashMap* map;
    // Kept for the object's next use: retired by the sweep, which read the members' count and, of
    // a map of one member, its cell, so the thread reads neither the map nor its order list then.
    bool keep;
    int count;     // members the sweep retired (kept maps)
    RValue* cell;  // the one member's cell; null: read them from the order list
};

struct HandOver {
    std::atomic<int> posted{0};
    std::atomic<int> done{0};
    std::atomic<int> asleep{0};  // 1 while the thread waits without a time-out: a post must wake it
    std::atomic<int> mainWaiting{0};  // 1 while the main thread waits for done: a finished batch must wake it
    // Swept objects of the current batch (main thread fills it, the thread reads it).
    QBObjectBase** freed = nullptr;
    int freedCount = 0;
    int freedCapacity = 0;
    int handOverCount = 0;
    int waitingSweeps = 0;  // sweeps whose objects are still on the freed list, not posted
    bool batchOut = false;  // a batch was posted and its objects are not yet flushed
    // Member maps of the plain pooled objects swept since the last post (the sweep readied their
    // headers itself), released by the thread with the batch: then the thread reads none of their
    // headers, which the main thread wrote last.
    SweptMap* maps = nullptr;
    int mapCount = 0;
    int mapCapacity = 0;
    int mapHandOverCount = 0;
    // Those objects by kind, chained by the sweep; joined to the batch's chains when it is posted.
    QBObjectBase* sweptHead[OBJECT_KIND_COUNT] = {};
    QBObjectBase* sweptTail[OBJECT_KIND_COUNT] = {};
    int sweptCount = 0;  // objects on those chains
    DeferredFreeList deferred;
    // Pooled objects of the posted batch, for the pools once it is done.
    QBObjectBase* kindHead[OBJECT_KIND_COUNT] = {};
    QBObjectBase* kindTail[OBJECT_KIND_COUNT] = {};
    CThread* thread = nullptr;
    std::atomic<int64_t> collectionTime{0};
};

HandOver& H() {
    static HandOver* h = new HandOver();  // the thread outlives static teardown
    return *h;
}

template <class T>
void Append(T*& items, int& count, int& capacity, T item) {
    if (count == capacity) {
        capacity = std::max(capacity * 2, 1);
        items = static_cast<T*>(VH_REALLOC(items, sizeof(T) * uint64_t(capacity)));
    }
    items[count++] = item;
}

void DeleteArrayHandles(DeferredFreeList& d) {
    for (int i = d.arrayCount - 1; i >= 0; --i) {
        GCArrayThing* handle = d.arrays[i];
        if (!handle) {
            Console_Printf("NULL array found in free list\n");
            continue;
        }
        if (!handle->Array()) Console_Printf("Array in free list is malformed\n");
        delete handle;
    }
    d.arrayCount = 0;
}

// Appends object to the chain of its kind (head, tail).
void Chain(QBObjectBase** head, QBObjectBase** tail, QBObjectBase* object) {
    int k = object->kind;
    object->poolNext = nullptr;
    object->poolPrev = tail[k];
    if (tail[k]) tail[k]->poolNext = object;
    else head[k] = object;
    tail[k] = object;
}

// The release of a swept object follows a chain of pointers (object, member map, its lists, the
// cells) that the main thread wrote last, each link a miss: the links of the objects a few places
// ahead are asked for in stages, so the misses of several objects overlap instead of queueing.
void PrefetchAhead(QBObjectBase* const* freed, int i, int count) {
    if (i + 12 < count) {
        const char* o = reinterpret_cast<const char*>(freed[i + 12]);
        __builtin_prefetch(o, 1);
        __builtin_prefetch(o + 64, 1);
        __builtin_prefetch(o + sizeof(QBObjectBase) - 1, 1);
    }
    if (i + 8 < count)
        if (const MemberHashMap* m = freed[i + 8]->members) __builtin_prefetch(m, 1);
    if (i + 4 < count)
        if (const MemberHashMap* m = freed[i + 4]->members) m->PrefetchLists();
    if (i + 2 < count)
        if (const MemberHashMap* m = freed[i + 2]->members) m->PrefetchCells();
}

void PrefetchMapsAhead(const SweptMap* maps, int i, int count) {
    if (i + 8 < count && !maps[i + 8].cell) __builtin_prefetch(maps[i + 8].map);
    if (i + 4 < count) {
        if (maps[i + 4].cell) __builtin_prefetch(maps[i + 4].cell);
        else maps[i + 4].map->PrefetchLists();
    }
    if (i + 2 < count && !maps[i + 2].cell) {
        const SweptMap& m = maps[i + 2];
        if (!m.keep) m.map->PrefetchCells();
        else
            for (int k = 0; k < m.count && k < 4; ++k) __builtin_prefetch(m.map->At(k).cell);
    }
}

// Releases what the members of a map the sweep retired hold; their cells stay with it.
void ReleaseRetired(const SweptMap& m, DeferredFreeList* deferred) {
    if (m.cell) {
        DeferredFreeList_ReleaseKept(deferred, m.cell);
        return;
    }
    for (int k = 0; k < m.count; ++k) DeferredFreeList_ReleaseKept(deferred, m.map->At(k).cell);
}

void ThreadMain(void* argument) {
    auto* self = static_cast<CThread*>(argument);
    HandOver& h = H();
    int64_t lastWork = Timing_GetTime();
    while (!self->StopRequested()) {
        int posted = h.posted.load(std::memory_order_acquire);
        if (h.done.load(std::memory_order_relaxed) >= posted) {
            if (Timing_GetTime() - lastWork < kSleepAfterUs) {
                WaitWord_Wait(&h.posted, posted, kLookUs);
                continue;
            }
            // Announce the sleep before the last look, so a post either sees it or is seen here.
            h.asleep.store(1, std::memory_order_seq_cst);
            if (h.posted.load(std::memory_order_seq_cst) == posted) WaitWord_Wait(&h.posted, posted, -1);
            h.asleep.store(0, std::memory_order_relaxed);
            lastWork = Timing_GetTime();
            continue;
        }
        int64_t start = Timing_GetTime();
        {
            // A swept struct gives back its member map in three blocks: one batch for the lot.
            MemoryFreeBatch batch;
            DeleteArrayHandles(h.deferred);
            for (int i = 0; i < h.handOverCount; ++i) {
                PrefetchAhead(h.freed, i, h.handOverCount);
                if (h.freed[i]->FreeOnThread(false, &h.deferred)) Chain(h.kindHead, h.kindTail, h.freed[i]);
            }
            int kept = 0;
            for (int i = 0; i < h.mapHandOverCount; ++i) {
                PrefetchMapsAhead(h.maps, i, h.mapHandOverCount);
                const SweptMap& m = h.maps[i];
                if (m.keep) {
                    ReleaseRetired(m, &h.deferred);
                    kept += m.count;
                } else {
                    MemberMap_Release(m.map, false, &h.deferred);
                }
            }
            ValueCellPool_CountKept(kept, &h.deferred.cells);
            ValueCellPool_CountBatch(&h.deferred.cells);
        }
        lastWork = Timing_GetTime();
        h.collectionTime.store(lastWork - start, std::memory_order_relaxed);
        // Paired with GC_WaitForThread: either it sees the new count or this sees it waiting.
        h.done.fetch_add(1, std::memory_order_seq_cst);
        if (h.mainWaiting.load(std::memory_order_seq_cst)) WaitWord_WakeAll(&h.done);
    }
}
}  // namespace

void DeferredFreeList_AddValue(DeferredFreeList* list, RValue* value, int recycle) {
    if (list->count == list->capacity) {
        list->capacity = std::max(list->capacity * 2, 16);
        list->values = static_cast<RValue**>(VH_REALLOC(list->values, sizeof(RValue*) * uint64_t(list->capacity)));
        list->recycle = static_cast<uint8_t*>(VH_REALLOC(list->recycle, uint64_t(list->capacity)));
    }
    list->values[list->count] = value;
    list->recycle[list->count] = static_cast<uint8_t>(recycle);
    ++list->count;
}

bool DeferredFreeList_KeptHoldsNothing(const RValue* cell) {
    const uint32_t k = RValue_Kind(cell);
    return k != KIND_STRING && k != KIND_ARRAY && k != KIND_PTR && !RValue_IsCountedKind(k);
}

void DeferredFreeList_ReleaseKept(DeferredFreeList* list, RValue* cell) {
    if (DeferredFreeList_KeptHoldsNothing(cell)) return;
    const uint32_t k = RValue_Kind(cell);
    if (k == KIND_STRING || k == KIND_ARRAY) {
        DeferredFreeList_AddValue(list, cell, 0);
        return;
    }
    RValue_Release(cell);
    cell->i64 = 0;
    cell->flags = 0;
    cell->kind = KIND_UNDEFINED;
}

void DeferredFreeList_AddArrayHandle(DeferredFreeList* list, GCArrayThing* handle) {
    Append(list->arrays, list->arrayCount, list->arrayCapacity, handle);
}

void GC_StartThread() {
    HandOver& h = H();
    if (h.thread) return;
    h.thread = new CThread(true);
    h.thread->Start(ThreadMain, nullptr, "GC Thread", 1);
}

bool GCThread_Busy() {
    HandOver& h = H();
    return h.done.load(std::memory_order_acquire) != h.posted.load(std::memory_order_relaxed);
}

void GC_WaitForThread() {
    HandOver& h = H();
    bool woken = false;
    for (;;) {
        int done = h.done.load(std::memory_order_acquire);
        if (done == h.posted.load(std::memory_order_relaxed)) return;
        if (!woken) WaitWord_WakeAll(&h.posted), woken = true;  // it may be between two looks
        // The kernel's wait on the word itself: a library wait would first spin and yield the
        // processor several times, each yield a system call, while the batch takes tens of
        // microseconds anyway.
        h.mainWaiting.store(1, std::memory_order_seq_cst);
        if (h.done.load(std::memory_order_seq_cst) == done) WaitWord_Wait(&h.done, done, -1);
        h.mainWaiting.store(0, std::memory_order_relaxed);
    }
}

QBObjectBase** GCThread_ReserveFreed(int count) {
    HandOver& h = H();
    if (h.freedCount + count > h.freedCapacity) {
        h.freedCapacity = std::max(h.freedCapacity * 2, h.freedCount + count);
        h.freed = static_cast<QBObjectBase**>(VH_REALLOC(h.freed, sizeof(QBObjectBase*) * uint64_t(h.freedCapacity)));
    }
    return h.freed + h.freedCount;
}

void GCThread_CommitFreed(int count) { H().freedCount += count; }

void GCThread_QueuePooled(QBObjectBase* const* objects, int count) {
    HandOver& h = H();
    if (h.mapCount + count > h.mapCapacity) {
        h.mapCapacity = std::max(h.mapCapacity * 2, h.mapCount + count);
        h.maps = static_cast<SweptMap*>(VH_REALLOC(h.maps, sizeof(SweptMap) * uint64_t(h.mapCapacity)));
    }
    // Structs whose few members hold nothing to release go back to the pool at once: the thread
    // would only read their cells, and the next frame's structs are then these, still in the cache.
    QBObjectBase* readyHead[OBJECT_KIND_COUNT] = {};
    QBObjectBase* readyTail[OBJECT_KIND_COUNT] = {};
    int kept = 0;
    int queued = 0;
    for (int i = 0; i < count; ++i) {
        QBObjectBase* object = objects[i];
        MemberHashMap* map = object->TakeMembersForPool();
        if (map && object->members == map) {
            // Emptied here, where its header is in the cache; what the members hold is the thread's.
            const int members = map->Count();
            bool holdsNothing = members <= kFewMembers;
            for (int k = 0; k < members && holdsNothing; ++k)
                holdsNothing = DeferredFreeList_KeptHoldsNothing(map->At(k).cell);
            if (!holdsNothing)
                h.maps[h.mapCount++] = SweptMap{map, true, members, members == 1 ? map->At(0).cell : nullptr};
            else
                kept += members;
            map->Retire();
            if (holdsNothing) {
                Chain(readyHead, readyTail, object);
                continue;
            }
        } else if (map) {
            h.maps[h.mapCount++] = SweptMap{map, false, 0, nullptr};
        } else {
            Chain(readyHead, readyTail, object);
            continue;
        }
        Chain(h.sweptHead, h.sweptTail, object);
        ++queued;
    }
    h.sweptCount += queued;
    if (kept > 0) ValueCellPool_CountKept(kept, nullptr);
    for (int k = 0; k < OBJECT_KIND_COUNT; ++k)
        if (readyHead[k]) ObjectPool_Splice(k, readyHead[k], readyTail[k]);
}

bool GCThread_Post(bool now) {
    HandOver& h = H();
    const int objects = h.freedCount + h.sweptCount;
    if (objects == 0 || h.batchOut) return false;  // nothing, or a batch not yet flushed
    if (!now && objects < kBatchObjects && ++h.waitingSweeps < kBatchSweeps) return false;
    GC_StartThread();  // normally started while the game data loads; a post must never go unserved
    h.waitingSweeps = 0;
    h.handOverCount = h.freedCount;
    h.mapHandOverCount = h.mapCount;
    h.batchOut = true;
    // The flush left the batch's chains empty: the swept objects start them.
    for (int k = 0; k < OBJECT_KIND_COUNT; ++k) {
        h.kindHead[k] = h.sweptHead[k];
        h.kindTail[k] = h.sweptTail[k];
        h.sweptHead[k] = h.sweptTail[k] = nullptr;
    }
    h.sweptCount = 0;
    h.posted.fetch_add(1, std::memory_order_seq_cst);
    if (now || h.asleep.load(std::memory_order_seq_cst)) WaitWord_WakeAll(&h.posted);
    return true;
}

int64_t GCThread_CollectionTime() { return H().collectionTime.load(std::memory_order_relaxed); }
void GCThread_ClearCollectionTime() { H().collectionTime.store(0, std::memory_order_relaxed); }

void GC_FlushDeferred() {
    if (GCThread_Busy()) return;
    HandOver& h = H();
    for (int k = 0; k < OBJECT_KIND_COUNT; ++k) {
        if (h.kindHead[k] && h.kindTail[k]) ObjectPool_Splice(k, h.kindHead[k], h.kindTail[k]);
        h.kindHead[k] = h.kindTail[k] = nullptr;
    }
    DeferredFreeList& d = h.deferred;
    for (int i = d.count - 1; i >= 0; --i) {
        RValue* v = d.values[i];
        switch (RValue_Kind(v)) {
        case KIND_ARRAY:
            if (Core_State().arrays.refCounting && v->arr) --v->arr->refCount;
            break;
        case KIND_STRING:
            RValue_Release(v);
            break;
        default:
            Console_Printf("Invalid rval found in decref list\n");
            break;
        }
        v->i64 = 0;
        v->flags = 0;
        v->kind = KIND_UNSET;
        if (d.recycle[i]) ValueCellPool_Free(v, &d.cells);
    }
    ValueCellPool_SpliceBatch(&d.cells);
    d.count = 0;
    // Objects swept since the last post stay for the next batch (they move only when a batch went).
    h.mapCount -= h.mapHandOverCount;
    if (h.mapCount > 0 && h.mapHandOverCount > 0)
        std::memmove(h.maps, h.maps + h.mapHandOverCount, sizeof(SweptMap) * uint64_t(h.mapCount));
    h.mapHandOverCount = 0;
    h.batchOut = false;
    if (h.handOverCount == 0) return;
    h.freedCount -= h.handOverCount;
    if (h.freedCount > 0)  // an empty list may have no storage yet, and memmove must not see null
        std::memmove(h.freed, h.freed + h.handOverCount, sizeof(QBObjectBase*) * uint64_t(h.freedCount));
    h.handOverCount = 0;
}

void GCThread_Drain() {
    GC_WaitForThread();
    GC_FlushDeferred();
    if (!GCThread_Post(true)) return;
    GC_WaitForThread();
    GC_FlushDeferred();
}
