// The collector's object table: registration, free ranges and the generation records.
#include <algorithm>

#include "runner/core/gc_internal.h"
#include "runner/core/object.h"
#include "runner/core/base/console.h"
#include "runner/core/base/thread.h"

namespace {
constexpr int kInitialCapacity = 128;
}

GCState::GCState() {
    capacity = kInitialCapacity;
    slots = static_cast<QBObjectBase**>(VH_ALLOC(sizeof(QBObjectBase*) * kInitialCapacity));
    rangeCapacity = kInitialCapacity;
    ranges = static_cast<GCFreeRange*>(VH_ALLOC(sizeof(GCFreeRange) * kInitialCapacity));
    // Ranges include both ends, so this one pair covers slots 0 to 127.
    ranges[0] = {0, kInitialCapacity - 1};
    rangeCount = 1;
    for (GCGeneration& g : gen) g.remembered = new ObjectSet(16);
}

GCState& GC() {
    // Never destroyed: the collector thread may still run while statics are torn down.
    static GCState* state = new GCState();
    return *state;
}

void GC_CheckMainThread(const char* text) {
    // Reports the misuse but does not stop it: the caller carries on.
    if (!Thread_IsMainThread()) Console_PrintfDebug("%s\n", text);
}

void GCGeneration::AddToSet(QBObjectBase* object) {
    // RemoveFromSet takes the object out of the set but leaves this flag as it is.
    object->flags |= OBJECT_FLAG_REMEMBERED;
    remembered->Insert(object);
}

void GCGeneration::RemoveFromSet(QBObjectBase* object) { remembered->Remove(object); }

void GCGeneration::Reset() {
    remembered->Clear();
    // Lowest above highest stands for a range that holds no object yet.
    lowest = INT_MAX;
    highest = -1;
    lastCollection = -1;
    referenceTouched = firstCollected = objectsTouched = objectsCollected = 0;
    // Large enough that, while it stands, the ratio test in Schedule promotes for any collected
    // share below 4.
    freeRatio = 4096.0f;
    traversalTime = 0;
}

// The stack grows as needed: a sweep may free more single slots than the table has pairs for.
void GCTable_GrowRanges(GCState& s) {
    // The floor of 16 lets a capacity of 0 grow too, which doubling alone would not.
    s.rangeCapacity = std::max(s.rangeCapacity * 2, 16);
    s.ranges = static_cast<GCFreeRange*>(VH_REALLOC(s.ranges, sizeof(GCFreeRange) * uint64_t(s.rangeCapacity)));
}

void GCTable_PushRange(int first, int last) {
    GCState& s = GC();
    if (s.rangeCount == s.rangeCapacity) GCTable_GrowRanges(s);
    s.ranges[s.rangeCount++] = {first, last};
}

void GCTable_ReplaceRanges(int first, int last) {
    GCState& s = GC();
    s.rangeCount = 0;
    // An inverted pair means nothing is free and leaves the stack empty.
    if (first <= last) GCTable_PushRange(first, last);
}

void GCTable_Release(int index) { GCTable_ReleaseIn(GC(), index); }

namespace {
void Grow(GCState& s, int window) {
    int old = s.capacity;
    // Half as much again as the table and window together: 128 slots grow to 192 without a window,
    // and to 288 with a window of 64.
    int next = (old + window) * 3 / 2;
    s.slots = static_cast<QBObjectBase**>(VH_REALLOC(s.slots, sizeof(QBObjectBase*) * uint64_t(next)));
    // Null marks a free slot, so the new part must be cleared before the allocator looks at it.
    std::fill(s.slots + old, s.slots + next, nullptr);
    s.capacity = next;
    // Pushed on top of the stack, so PopCandidate tries the new slots first.
    GCTable_PushRange(old, next - 1);
}

int PopCandidate(GCState& s) {
    while (s.rangeCount > 0) {
        GCFreeRange& r = s.ranges[s.rangeCount - 1];
        int at = r.first;
        // The pair is advanced or dropped before the slot is tested, so a refused slot is not
        // offered again by this pair and the loop is bound to end.
        if (at + 1 > r.last) --s.rangeCount;
        else r.first = at + 1;
        // A pair whose slot was reused by the linear search is simply passed over.
        if (at < s.capacity && !s.InWindow(at) && !s.slots[at]) return at;
    }
    return -1;
}

int SearchFrom(GCState& s, int from, int to) {
    for (int i = from; i < to; ++i)
        if (!s.slots[i]) return i;
    return -1;
}

// Looks at the slots outside the window in up to three passes: from the hint to the window, then
// from beyond the window with a wrap to 0, then whatever lies between the window and the hint.
// With capacity 100, window 20 to 40 and hint 60, the first pass is empty, the second visits 60 to
// 99 and 0 to 19, and the third visits 40 to 59.
int LinearSearch(GCState& s, int window) {
    int hint = std::min(s.hint, s.capacity);
    int found = SearchFrom(s, hint, std::min(s.capacity, s.windowLow));
    if (found >= 0) return found;
    int start = std::max(hint, s.windowHigh);
    int count = s.capacity - window - (start - s.windowHigh);
    for (int n = 0, i = start; n < count; ++n, ++i) {
        if (i >= s.capacity) i = 0;
        if (!s.slots[i] && !s.InWindow(i)) return i;
    }
    return SearchFrom(s, s.windowHigh, std::min(s.capacity, hint));
}
}  // namespace

int GC_RegisterObject(QBObjectBase* object) {
    GC_CheckMainThread(
        "You are allocating a struct/array on a thread - this can also be caused by putting an object\\array into a data "
        "structure (i.e. a ds_map) on a thread");
    GCState& s = GC();
    int window = s.state == 1 ? s.windowHigh - s.windowLow : 0;
    // Keeps more empty slots than the window can hold, so at least one lies outside it: with 128
    // slots and a window of 28, the table grows once 100 objects are live.
    if (s.live >= s.capacity - window) Grow(s, window);
    int index = PopCandidate(s);
    if (index < 0) index = LinearSearch(s, window);
    if (index < 0) {  // cannot happen after the growth above; keep the table sound regardless
        Grow(s, window);
        index = PopCandidate(s);
    }
    s.slots[index] = object;
    ++s.live;
    // The next linear search starts at the slot just filled instead of rescanning from 0.
    s.hint = index;
    return index;
}

void GC_RegisterNew(QBObjectBase* object) {
    GCState& s = GC();
    // Index and generation must both be set before the last line, which uses them to widen the
    // range of the right generation.
    object->gcIndex = GC_RegisterObject(object);
    object->generation = s.birthGeneration;
    object->birthStamp = s.cycleStamp;
    s.gen[object->generation].ExtendRange(object->gcIndex);
}

int GC_GetBirthGeneration() { return GC().birthGeneration; }
// Objects registered while game data loads start in generation 4, later ones in generation 0.
void GC_SetLoadingGameData(bool loading) { GC().birthGeneration = loading ? 4 : 0; }
uint32_t GC_CycleStamp() { return GC().cycleStamp; }

void GC_RemoveFromAllSets(QBObjectBase* object) {
    if (!object) return;
    GCState& s = GC();
    // Sets of generations above the object's own are not searched.
    for (int g = 0; g <= object->generation && g < GC_GENERATIONS; ++g) s.gen[g].RemoveFromSet(object);
}
