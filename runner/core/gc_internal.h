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
    ObjectSet* remembered = nullptr;
    int lowest = INT_MAX;
    int highest = -1;
    int lastCollection = -1;
    int referenceTouched = 0;
    int firstCollected = 0;
    int objectsTouched = 0;
    int objectsCollected = 0;
    float freeRatio = 4096.0f;
    int64_t traversalTime = 0;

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
    int first;
    int last;
};

struct GCMarkEntry {
    QBObjectBase* object;
    uint8_t force;
};

struct GCState {
    // object table
    QBObjectBase** slots = nullptr;
    int capacity = 0;
    int live = 0;
    int hint = 0;
    GCFreeRange* ranges = nullptr;
    int rangeCount = 0;
    int rangeCapacity = 0;

    GCGeneration gen[GC_GENERATIONS];

    // marking
    GCMarkEntry* stack = nullptr;
    int stackCount = 0;
    int stackCapacity = 0;
    int stackRead = 0;
    uint32_t* bitmap = nullptr;
    int bitmapWords = 0;

    // cycle
    int state = 0;  // 0 idle, 1 marking, 2 dispose methods ran
    int cycleGeneration = 0;
    int windowLow = 0;
    int windowHigh = 0;
    uint32_t cycleStamp = 1;
    int markLimit = 5;
    bool force = true;
    int touched = 0;
    int gcFrame = 0;
    int nextGeneration = 0;
    int lastGeneration = 0;
    int64_t budget = 100;
    float growth = 0.0f;
    int previousLive = -1;
    bool enabled = true;
    bool collectRequested = false;
    bool stepFinished = false;
    bool threadedActive = true;
    bool threadedRequested = true;
    int birthGeneration = 0;
    int disposeId = -1;  // member id of "@@Dispose@@", looked up once per cycle

    // context stack
    QBObjectBase** context = nullptr;
    int contextCount = 0;
    int contextCapacity = 0;

    // permanent roots
    QBObjectBase* globalObject = nullptr;
    GCObjectContainer* rootContainer = nullptr;
    QBObjectBase** pendingRoots = nullptr;
    int pendingCount = 0;
    int pendingCapacity = 0;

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
// Posts the objects swept since the last post as a batch: with `now`, whenever there are any,
// else once they are many or have waited several sweeps; returns whether one was posted.
bool GCThread_Post(bool now);
// Posts what waits, waits for the thread and flushes: every swept object is freed after it.
void GCThread_Drain();
int64_t GCThread_CollectionTime();
// Collector-thread side: a released pooled object waits on its kind's freed list.
void GCThread_PushFreedObject(QBObjectBase* object);
void GCThread_ClearCollectionTime();
