#pragma once
// The collector's state, shared by its parts (table, barrier, cycle, policy, thread). Main thread
// only, except where gc_thread.cpp says otherwise.
#include <climits>
#include <cstdint>

#include "runner/core/gc.h"
#include "runner/core/gc_object_set.h"

class GCObjectContainer;

constexpr int GC_GENERATIONS = 5;

struct GCGeneration {
    // Objects of this generation referred to from an older one: roots of a cycle that collects up to here.
    ObjectSet* remembered = nullptr;
    int lowest = INT_MAX;     // the lowest table slot an object of it took; INT_MAX: none yet
    int highest = -1;         // the highest such slot; -1: none yet
    int lastCollection = -1;  // the collector step (gcFrame) of its last finished cycle; -1: never collected
    // objects a reference cycle marked: the base the promotion policy measures growth by
    int referenceTouched = 0;
    int firstCollected = 0;    // objects the first cycle of it freed
    int objectsTouched = 0;    // objects the last cycle marked
    int objectsCollected = 0;  // objects the last cycle freed
    // Freed per marked object at the reference cycle, raised 10% a cycle; a cycle freeing under half of it
    // promotes. 4096: not yet measured.
    float freeRatio = 4096.0f;
    int64_t traversalTime = 0;  // microseconds the last cycle of it took, over all its steps

    void ExtendRange(int index) {
        if (index < lowest) lowest = index;
        if (index > highest) highest = index;
    }
    // Sets the object's remembered bit and inserts it.
    void AddToSet(QBObjectBase* object);
    void RemoveFromSet(QBObjectBase* object);
    void Reset();
};

struct GCFreeRange {
    int first;  // the first free slot of the range
    int last;   // the last free slot, inclusive
};

struct GCMarkEntry {
    QBObjectBase* object;  // the object to mark; null when taken off (it was freed while queued)
    uint8_t force;         // 1: marked whatever its generation (a root or remembered object)
};

struct GCState {
    // object table
    QBObjectBase** slots = nullptr;  // every registered object by gcIndex; null entries are free
    int capacity = 0;                // entries of slots
    int live = 0;                    // non-null entries
    int hint = 0;                    // where the search for a free slot starts: no free slot lies below it
    GCFreeRange* ranges = nullptr;   // free slot ranges pushed by the sweep, taken by registration
    int rangeCount = 0;              // ranges in use
    int rangeCapacity = 0;           // ranges allocated

    GCGeneration gen[GC_GENERATIONS];  // young (0) to old; game data objects are born in 4

    // marking
    GCMarkEntry* stack = nullptr;  // objects queued for marking (a queue read from stackRead upwards)
    int stackCount = 0;            // entries written
    int stackCapacity = 0;         // entries allocated
    int stackRead = 0;             // the next entry to mark; the stack empties when it meets stackCount
    uint32_t* bitmap = nullptr;    // one bit per table slot: set when marked this cycle
    int bitmapWords = 0;           // 32-bit words of bitmap, grown with the table

    // cycle
    int state = 0;            // 0 idle, 1 marking, 2 dispose methods ran
    int cycleGeneration = 0;  // the oldest generation the running cycle collects
    // The running cycle's slot window [windowLow, windowHigh): the slots its generations span; empty between
    // cycles.
    int windowLow = 0;
    int windowHigh = 0;       // one past the window's last slot
    uint32_t cycleStamp = 1;  // incremented each cycle; an object with this markStamp is marked
    int markLimit = 5;        // the oldest generation marking descends into; 5 (all) between cycles
    bool force = true;        // the entry being marked was forced: its generation does not stop it
    int touched = 0;          // objects marked by the running cycle
    int gcFrame = 0;          // collector steps that finished a cycle or a dispose pass
    int nextGeneration = 0;   // the generation the next cycle collects, chosen by the policy
    int lastGeneration = 0;   // the generation the last finished cycle collected (for the statistics)
    int64_t budget = 100;     // microseconds a step may mark before it yields to the next frame
    // Smoothed growth of live objects per step (times 3): the least a step marks before it may yield, so
    // marking keeps up with allocation.
    float growth = 0.0f;
    int previousLive = -1;          // live objects at the last step; -1 before the first
    bool enabled = true;            // false: steps do nothing unless a collection is asked for
    bool collectRequested = false;  // a full collection was asked for: the next step finishes one
    bool stepFinished = false;      // the last step finished a cycle (the statistics are fresh)
    bool threadedActive = true;     // swept objects are freed on the collector thread in the running cycle
    // the setting, taken up at the next sweep (freeing never changes mid-cycle)
    bool threadedRequested = true;
    int birthGeneration = 0;  // the generation new objects start in: 4 while game data loads, else 0
    int disposeId = -1;  // member id of "@@Dispose@@", looked up once per cycle

    // context stack
    // objects being built (GCContextScope); the top one is the owner generic value copies give the barrier
    QBObjectBase** context = nullptr;
    int contextCount = 0;     // entries in use
    int contextCapacity = 0;  // entries allocated

    // permanent roots
    QBObjectBase* globalObject = nullptr;  // the global struct, a root
    GCObjectContainer* rootContainer = nullptr;  // the permanent roots; null until the globals exist
    QBObjectBase** pendingRoots = nullptr;  // roots added before rootContainer existed, adopted by it later
    int pendingCount = 0;  // entries in use
    int pendingCapacity = 0;  // entries allocated

    GCState();
    bool InWindow(int index) const { return index >= windowLow && index < windowHigh; }
};

GCState& GC();

// Warns on the debug console when called off the main thread, and goes on.
void GC_CheckMainThread(const char* text);

// Hands the roots added before the root container existed to it.
void GC_AdoptPendingRoots();

// Table: frees slot index of a swept object (pushes its free range, lowers the hint).
void GCTable_Release(int index);
void GCTable_PushRange(int first, int last);
void GCTable_GrowRanges(GCState& s);
// The sweep's form of GCTable_Release: it frees many slots a step, each push kept inline.
inline void GCTable_ReleaseIn(GCState& s, int index) {
    s.slots[index] = nullptr;
    if (s.rangeCount == s.rangeCapacity) GCTable_GrowRanges(s);
    s.ranges[s.rangeCount++] = {index, index};
    if (index < s.hint) s.hint = index;
    --s.live;
}
void GCTable_ReplaceRanges(int first, int last);

// The cycle (gc_collect.cpp).
void GC_Collect(int generation, int gcFrame, bool finish);

// Takes an object that is being freed off the mark stack.
void GC_ForgetQueued(QBObjectBase* object);

// Thread hand-over (gc_thread.cpp), main thread side.
bool GCThread_Busy();
// The sweep's swept objects: room for `count` more at the end of the list, then how many it wrote
// there (objects written but not committed are dropped by the next reserve).
QBObjectBase** GCThread_ReserveFreed(int count);
void GCThread_CommitFreed(int count);
// The sweep's path for plain pooled objects: readies their headers here and leaves only the
// release of their member maps to the thread; the objects reach the pool after that batch, or at
// once when their few members hold nothing to release.
void GCThread_QueuePooled(QBObjectBase* const* objects, int count);
// Posts the objects swept since the last post as a batch: with `now`, whenever there are any,
// else once they are many or have waited several sweeps; returns whether one was posted.
bool GCThread_Post(bool now);
// Posts what waits, waits for the thread and flushes: every swept object is freed after it.
void GCThread_Drain();
int64_t GCThread_CollectionTime();
void GCThread_ClearCollectionTime();
