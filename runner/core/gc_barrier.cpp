// Write barrier, GC context stack, permanent roots and the mark-stack entries.
#include <algorithm>

#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_internal.h"
#include "runner/core/gc_object_container.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"

namespace {
// The target may still be marked by the running cycle: in its window, unmarked, young enough.
bool Traceable(const GCState& s, const QBObjectBase* target) {
    return s.InWindow(target->gcIndex) && target->markStamp < s.cycleStamp && target->generation <= s.cycleGeneration;
}

template <class T>
void GrowArray(T*& items, int& capacity, int needed) {
    if (needed <= capacity) return;
    // Capacity doubles until it fits: from 2 with 9 needed it goes 4, 8, 16. The floor of 1
    // matters for an empty array, since doubling 0 would never end.
    int next = std::max(capacity * 2, 1);
    while (next < needed) next *= 2;
    items = static_cast<T*>(VH_REALLOC(items, sizeof(T) * uint64_t(next)));
    capacity = next;
}
}  // namespace

// Has to be told of each reference stored from owner to target. It does two separate jobs: it
// keeps a running mark phase from missing the target, and it records references from an older
// generation to a younger one, which a young cycle would not find by itself.
void GC_WriteBarrier(QBObjectBase* owner, QBObjectBase* target) {
    GC_CheckMainThread("You are copying a struct/array to another struct/array or a data structure on a thread");
    if (!owner || !target) return;
    GCState& s = GC();
    bool marking = s.state == 1;
    bool pushed = false;
    // An owner that is already marked, or lies outside the window, may not be scanned again this
    // cycle, so its new target is queued here. An unmarked owner inside the window passes the
    // target on when it is marked itself.
    if (marking && Traceable(s, target) && (owner->markStamp == s.cycleStamp || !s.InWindow(owner->gcIndex))) {
        GC_PushMark(target, false);
        pushed = true;
    }
    // With an owner in generation 3 and a target in 1, the target enters set 1 and the owner set
    // 2. A cycle up to 1 then starts from the target, and one up to 2 starts from the owner and
    // reaches the target through it.
    if (owner->generation > target->generation && target->generation >= 0 && owner->generation < GC_GENERATIONS) {
        s.gen[target->generation].AddToSet(target);
        // The running cycle queued its remembered objects when it started, so a target that enters
        // a set now has to be queued by hand.
        if (!pushed && marking && Traceable(s, target)) GC_PushMark(target, false);
        for (int g = target->generation + 1; g < owner->generation; ++g) s.gen[g].AddToSet(owner);
    }
}

void GC_WriteBarrier(QBObjectBase* owner, GCArrayThing* target) {
    // The cast selects the base overload; without it this function would call itself.
    GC_WriteBarrier(owner, static_cast<QBObjectBase*>(target));
}

void GC_WriteBarrier(GCArrayThing* owner, GCArrayThing* target) {
    GC_WriteBarrier(static_cast<QBObjectBase*>(owner), static_cast<QBObjectBase*>(target));
}

void GC_PushContext(QBObjectBase* object) {
    GCState& s = GC();
    GrowArray(s.context, s.contextCapacity, s.contextCount + 1);
    s.context[s.contextCount++] = object;
}

void GC_PushContext(GCArrayThing* handle) { GC_PushContext(static_cast<QBObjectBase*>(handle)); }

int GC_PopContext(int n) {
    GCState& s = GC();
    // A negative n pops nothing, and popping 5 from a depth of 2 leaves 0.
    s.contextCount = std::max(0, s.contextCount - std::max(n, 0));
    return s.contextCount;
}

QBObjectBase* GC_CurrentContext() {
    GCState& s = GC();
    return s.contextCount > 0 ? s.context[s.contextCount - 1] : nullptr;
}

int GC_ContextDepth() { return GC().contextCount; }

void GC_AddRoot(QBObjectBase* object) {
    if (!object) return;
    GCState& s = GC();
    if (!s.rootContainer) {
        // Shared prototypes may be made before the game data makes the container: keep them
        // until it exists, or they would be swept while their holders still point at them.
        for (int i = 0; i < s.pendingCount; ++i)
            if (s.pendingRoots[i] == object) return;
        GrowArray(s.pendingRoots, s.pendingCapacity, s.pendingCount + 1);
        s.pendingRoots[s.pendingCount++] = object;
        return;
    }
    s.rootContainer->Set()->Insert(object);
    // The container may be older than the new root or already marked in this cycle; either way the
    // insertion alone would not show the root to the collector.
    GC_WriteBarrier(s.rootContainer, object);
}

void GC_RemoveRoot(QBObjectBase* object) {
    if (!object) return;
    GCState& s = GC();
    object->DetachRootResources();
    for (int i = 0; i < s.pendingCount; ++i) {
        if (s.pendingRoots[i] == object) {
            // The last entry fills the gap, as order has no meaning here. GC_AddRoot refuses
            // duplicates, so one match is enough.
            s.pendingRoots[i] = s.pendingRoots[--s.pendingCount];
            break;
        }
    }
    if (!s.rootContainer) return;
    ObjectSet* set = s.rootContainer->Set();
    set->Remove(object);
    // At a capacity of 64 the set shrinks with 15 entries left, but not with 16.
    if (set->Count() * 4 < set->Capacity()) set->Shrink(8);
}

bool GC_IsRoot(const QBObjectBase* object) {
    GCState& s = GC();
    for (int i = 0; i < s.pendingCount; ++i)
        if (s.pendingRoots[i] == object) return true;
    return s.rootContainer && s.rootContainer->Set()->Contains(object);
}

void GC_AdoptPendingRoots() {
    GCState& s = GC();
    // Needs rootContainer to be set: without it GC_AddRoot would put each entry straight back and
    // the loop would not end.
    while (s.pendingCount > 0) {
        QBObjectBase* object = s.pendingRoots[--s.pendingCount];
        GC_AddRoot(object);
    }
}

void GC_PushMark(QBObjectBase* object, bool force) {
    if (!object) return;
    GCState& s = GC();
    if ((object->flags & OBJECT_FLAG_QUEUED) || object->markStamp == s.cycleStamp) return;
    // During a cycle up to generation 1, an object of generation 3 is queued only when forced, as
    // roots and remembered objects are.
    if (!force && object->generation > s.markLimit) return;
    object->flags |= OBJECT_FLAG_QUEUED;
    GrowArray(s.stack, s.stackCapacity, s.stackCount + 1);
    s.stack[s.stackCount++] = {object, static_cast<uint8_t>(force)};
}

void GC_PushMarkValue(const RValue* value) {
    switch (RValue_Kind(value)) {
    case KIND_ARRAY:
        // The array's handle is what gets marked, not the record, so a null record has to be
        // caught before it is read.
        if (value->arr) GC_PushMark(value->arr->handle, false);
        break;
    case KIND_OBJECT:
    case KIND_ACCESSOR:
        GC_PushMark(value->obj, false);
        break;
    default:
        break;
    }
}
