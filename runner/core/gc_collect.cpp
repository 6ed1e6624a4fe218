// One step of a collector cycle: marking under the step budget, the dispose pass, the sweep,
// hand-over to the collector thread, remembered-set shift, compaction with promotion, statistics.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_internal.h"
#include "runner/core/method.h"
#include "runner/core/standins/runner_state.h"
#include "runner/core/variable_names.h"
#include "runner/core/object.h"
#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"

namespace {
void ResizeBitmap(GCState& s) {
    int words = (s.capacity + 31) / 32;
    if (words > s.bitmapWords) {
        s.bitmap = static_cast<uint32_t*>(VH_REALLOC(s.bitmap, sizeof(uint32_t) * uint64_t(words)));
        std::memset(s.bitmap + s.bitmapWords, 0, sizeof(uint32_t) * uint64_t(words - s.bitmapWords));
        s.bitmapWords = words;
    }
}

bool Marked(const GCState& s, int i) { return (s.bitmap[i >> 5] >> (i & 31)) & 1; }

// Only bits inside the cycle's window are read (sweep, dispose pass), so only those words are
// cleared: a young cycle then costs its window, not the whole table.
void ClearWindowBits(GCState& s) {
    if (s.windowHigh <= s.windowLow) return;
    const int first = s.windowLow >> 5, last = std::min((s.windowHigh + 31) >> 5, s.bitmapWords);
    if (last > first) std::memset(s.bitmap + first, 0, sizeof(uint32_t) * uint64_t(last - first));
}

void StartCycle(GCState& s, int g) {
    ResizeBitmap(s);
    ++s.cycleStamp;
    s.cycleGeneration = g;
    s.gen[g].traversalTime = 0;
    int low = INT_MAX, high = -1;
    for (int h = 0; h <= g; ++h) {
        low = std::min(low, s.gen[h].lowest);
        high = std::max(high, s.gen[h].highest);
    }
    s.windowLow = low <= high ? low : 0;
    s.windowHigh = low <= high ? high + 1 : 0;
    ClearWindowBits(s);
    for (int i = s.stackRead; i < s.stackCount; ++i)
        if (s.stack[i].object) s.stack[i].object->flags &= ~OBJECT_FLAG_QUEUED;
    s.stackCount = s.stackRead = 0;
    s.state = 1;
    s.touched = 0;
    s.markLimit = g;
    s.gen[g].remembered->ForEach([&](QBObjectBase* o) {
        if (!(o->flags & OBJECT_FLAG_QUEUED) && o->markStamp != s.cycleStamp) GC_PushMark(o, true);
    });
    // Roots added before the globals existed wait to be adopted; they are roots all the same.
    for (int i = 0; i < s.pendingCount; ++i) {
        QBObjectBase* o = s.pendingRoots[i];
        if (o && !(o->flags & OBJECT_FLAG_QUEUED) && o->markStamp != s.cycleStamp) GC_PushMark(o, true);
    }
}

// False when the budget ran out with entries left.
bool Mark(GCState& s, bool finish, int minimum, int64_t deadline) {
    int processed = 0;
    while (s.stackRead < s.stackCount) {
        GCMarkEntry e = s.stack[s.stackRead++];
        if (e.object) {
            s.force = e.force;
            e.object->GCMark(s.bitmap, s.bitmapWords * 32);
            e.object->flags &= ~OBJECT_FLAG_QUEUED;
        }
        ++processed;
        if (!finish && processed >= minimum && processed % 32 == 0 && Timing_GetTime() > deadline) return false;
    }
    s.stackCount = s.stackRead = 0;
    return true;
}

// Calls the dispose methods of unmarked objects; true when any ran.
bool DisposePass(GCState& s, int g) {
    // No object has a dispose method to call while the game is not running; the name is never a
    // built-in variable, so the member-name hash alone answers.
    s.disposeId = Runner_IsGameRunning() ? Variable_LookupName("@@Dispose@@") : -1;
    if (s.disposeId < 0) return false;
    bool any = false;
    for (int i = s.windowLow; i < s.windowHigh && i < s.capacity; ++i) {
        QBObjectBase* o = s.slots[i];
        if (Marked(s, i) || !o || o->generation > g || (o->flags & OBJECT_FLAG_DISPOSED)) continue;
        RValue* method = o->GetDisposeMethod();
        if (!method || RValue_Kind(method) == KIND_UNSET) continue;
        RValue callee = *method;
        Method_TryCallOnSelf(o, nullptr, &callee, 0, nullptr);
        o->flags |= OBJECT_FLAG_DISPOSED;
        any = true;
    }
    return any;
}

constexpr int kSweepAhead = 8;

struct SweepResult {
    int collected = 0;
    int marked = 0;
    // Where swept objects go for the collector thread: written in place, counted once per chunk.
    QBObjectBase** freed = nullptr;
    int freedCount = 0;
    int freedRoom = 0;
    // Arrays swept on the main thread: their records outlive the sweep, since an object swept
    // later may still hold a reference whose release lowers the record's count.
    std::vector<GCArrayThing*> arrays;
    // Plain pooled objects swept, queued for the thread a run at a time (one call, not one each).
    QBObjectBase* pooled[256];
    int pooledCount = 0;
};

constexpr int kFreedChunk = 1024;

void SweepOne(GCState& s, int i, int g, SweepResult& r) {
    QBObjectBase* o = s.slots[i];
    if (o->generation > g) return;
    if (o->gcIndex != i) {
        Console_Printf("Entry in wrong slot - entry = %d, actual = %d\n", o->gcIndex, i);
        return;
    }
    if (o->flags & OBJECT_FLAG_REMEMBERED)
        for (int h = 0; h <= g; ++h) s.gen[h].RemoveFromSet(o);
    // Most garbage is plain structs: their detaching does nothing and their weak references are
    // the base's, so the two calls through the table of virtual methods are left out for them.
    const bool plain = o->IsBaseClass();
    if (!plain) o->DetachFromEngine();
    if (s.threadedActive) {
        if (!plain) o->ClearWeakRefs();
        else if (o->weakRefs) o->QBObjectBase::ClearWeakRefs();
        GCTable_ReleaseIn(s, i);
        o->gcIndex = -1;
        if (plain && QBObjectBase::IsPooledKind(o->kind)) {
            if (r.pooledCount == int(std::size(r.pooled))) {
                GCThread_QueuePooled(r.pooled, r.pooledCount);
                r.pooledCount = 0;
            }
            r.pooled[r.pooledCount++] = o;
            ++r.collected;
            return;
        }
        if (r.freedCount == r.freedRoom) {
            GCThread_CommitFreed(r.freedCount);
            r.freed = GCThread_ReserveFreed(kFreedChunk);
            r.freedCount = 0;
            r.freedRoom = kFreedChunk;
        }
        r.freed[r.freedCount++] = o;
    } else if (o->kind == OBJECT_KIND_ARRAY) {
        r.arrays.push_back(static_cast<GCArrayThing*>(o));
    } else {
        o->Free(false);
    }
    ++r.collected;
}

SweepResult Sweep(GCState& s, int g, int liveAtStart) {
    SweepResult r;
    int seen = 0;
    int end = std::min(s.windowHigh, s.capacity);
    for (int w = s.windowLow >> 5; w * 32 < end && seen < liveAtStart; ++w) {
        // Of the word's slots inside the window only the unmarked ones are visited, lowest first;
        // the others are the marked ones.
        const int first = std::max(w * 32, s.windowLow) - w * 32;
        const int last = std::min(w * 32 + 32, end) - w * 32;
        const uint32_t inWindow = (last == 32 ? ~0u : (1u << last) - 1) & ~((1u << first) - 1);
        const uint32_t unmarkedBits = ~s.bitmap[w] & inWindow;
        int marked = last - first;
        for (uint32_t unmarked = unmarkedBits; unmarked; unmarked &= unmarked - 1) {
            --marked;
            const int i = w * 32 + __builtin_ctz(unmarked);
            // The sweep reads every unmarked object's header: asking for one a few slots ahead
            // overlaps the memory waits (garbage is rarely in the cache).
            if (i + kSweepAhead < end)
                if (const QBObjectBase* ahead = s.slots[i + kSweepAhead]) {
                    __builtin_prefetch(ahead);  // the table of virtual methods
                    __builtin_prefetch(&ahead->gcIndex);  // generation, index, flags: the next line
                }
            if (!s.slots[i]) continue;
            ++seen;
            SweepOne(s, i, g, r);
        }
        r.marked += marked;
        seen += marked;
    }
    GCThread_CommitFreed(r.freedCount);
    if (r.pooledCount > 0) GCThread_QueuePooled(r.pooled, r.pooledCount);
    // Elements first, all records still there (a swept array may hold another), then the records.
    for (GCArrayThing* a : r.arrays) a->ReleaseElements();
    for (GCArrayThing* a : r.arrays) a->Free(false);
    r.arrays.clear();
    return r;
}

void ShiftRememberedSets(GCState& s, int g) {
    for (int h = g - 2; h >= 0; --h) {
        GCGeneration& from = s.gen[h];
        GCGeneration& to = s.gen[h + 1];
        from.remembered->ForEach([&](QBObjectBase* o) { to.AddToSet(o); });
        from.remembered->Clear();
    }
}

void CompactAndPromote(GCState& s, int g) {
    int low = INT_MAX, high = -1;
    for (int h = 0; h <= g; ++h) {
        low = std::min(low, s.gen[h].lowest);
        high = std::max(high, s.gen[h].highest);
        s.gen[h].lowest = INT_MAX;
        s.gen[h].highest = -1;
    }
    if (low > high) return;
    int frontier = low - 1;
    for (int i = low; i <= high && i < s.capacity; ++i) {
        QBObjectBase* o = s.slots[i];
        if (!o) continue;
        if (o->generation < g - 1) ++o->generation;
        ++frontier;
        while (frontier < i && s.slots[frontier]) ++frontier;
        if (frontier < i) {
            s.slots[frontier] = o;
            s.slots[i] = nullptr;
            o->gcIndex = frontier;
        }
        s.gen[o->generation].ExtendRange(o->gcIndex);
    }
    if (frontier <= s.capacity - 1) GCTable_ReplaceRanges(std::max(frontier, 0), s.capacity - 1);
    else GCTable_ReplaceRanges(1, 0);
}

void UpdateStatistics(GCState& s, int g, int gcFrame, int collected, int64_t elapsed) {
    GCGeneration& G = s.gen[g];
    int touched = s.touched;
    if (G.lastCollection == -1) {
        G.referenceTouched = touched;
        G.firstCollected = collected;
    } else if (gcFrame > G.lastCollection + 1) {
        for (int h = g + 1; h < GC_GENERATIONS; ++h) {
            if (s.gen[h].lastCollection > G.lastCollection) {
                G.referenceTouched = touched;
                G.freeRatio = touched ? static_cast<float>(collected) / static_cast<float>(touched) : 4096.0f;
                break;
            }
        }
    }
    G.lastCollection = gcFrame;
    G.objectsTouched = touched;
    G.objectsCollected = collected;
    G.traversalTime += elapsed;
}
}  // namespace

void GC_Collect(int g, int gcFrame, bool finish) {
    GCState& s = GC();
    int64_t start = Timing_GetTime();
    if (s.state == 0) {
        if (g < 0 || g >= GC_GENERATIONS) return;
        StartCycle(s, g);
    } else {
        ResizeBitmap(s);
        g = s.cycleGeneration;
    }
    int64_t deadline = start + s.budget;

    int z = 0;
    if (s.previousLive >= 0) {
        s.growth = s.growth * (1.0f - 0.02f) + static_cast<float>(std::max(0, s.live - s.previousLive)) * 3.0f * 0.02f;
        z = static_cast<int>(s.growth);
    }
    s.previousLive = s.live;
    int liveAtStart = s.live;

    if (!Mark(s, finish, z, deadline)) {
        s.gen[g].traversalTime += Timing_GetTime() - start;
        return;
    }
    if (s.threadedActive) {
        if (GCThread_Busy() && !finish) {
            s.gen[g].traversalTime += Timing_GetTime() - start;
            return;
        }
        GC_WaitForThread();
        GC_FlushDeferred();
        // Freeing moves to the main thread: the objects still waiting for a batch go first.
        if (!s.threadedRequested) GCThread_Drain();
    }
    s.threadedActive = s.threadedRequested;
    s.markLimit = 5;

    if (DisposePass(s, g)) {
        s.state = 2;
        s.windowLow = s.windowHigh = 0;
        s.gen[g].traversalTime += Timing_GetTime() - start;
        return;
    }
    SweepResult r = Sweep(s, g, liveAtStart);
    if (s.threadedActive && !GCThread_Post(finish)) GCThread_ClearCollectionTime();
    ShiftRememberedSets(s, g);
    int window = s.windowHigh - s.windowLow;
    if (g > 1 || (r.marked > 0 && window > 0 && static_cast<double>(window) / r.marked > 2.0)) CompactAndPromote(s, g);
    UpdateStatistics(s, g, gcFrame, r.collected, Timing_GetTime() - start);
    s.state = 0;
    s.windowLow = s.windowHigh = 0;
    s.stepFinished = true;
}

void GC_ForgetQueued(QBObjectBase* object) {
    GCState& s = GC();
    for (int i = s.stackRead; i < s.stackCount; ++i)
        if (s.stack[i].object == object) s.stack[i].object = nullptr;
    object->flags &= ~OBJECT_FLAG_QUEUED;
}
