// What the collector calls in every object to mark it.
#include "runner/core/gc_internal.h"
#include "runner/core/standins/runner_state.h"
#include "runner/core/object.h"
#include "runner/core/weak_ref.h"

bool QBObjectBase::GCMark(uint32_t* bitmap, int bits) {
    GCState& s = GC();
    // The force flag covers only the queue entry being marked; it is cleared next so that it does
    // not carry over to other objects.
    if (!s.force && generation > s.markLimit) return false;
    s.force = false;
    // An object marked before stops here, so reference loops end and touched counts it once.
    if (!GCMarkSelf(bitmap, bits)) return false;
    ++s.touched;
    // A reachable object may have its dispose method called again once it becomes unreachable.
    flags &= ~OBJECT_FLAG_DISPOSED;
    GC_PushMark(prototype, false);
    GC_PushMark(outerScope, false);
    ForEachMember([](int32_t, RValue* cell) { GC_PushMarkValue(cell); });
    for (uint32_t i = 0; i < weakRefCount; ++i) GC_PushMark(weakRefs[i], false);
    return true;
}

bool QBObjectBase::GCMarkSelf(uint32_t* bitmap, int bits) {
    GCState& s = GC();
    if (markStamp >= s.cycleStamp) return false;
    markStamp = s.cycleStamp;
    // Slot 37 is bit 5 of word 1. An object without a slot, or with one beyond the bitmap, is
    // marked by its stamp alone.
    if (bitmap && gcIndex >= 0 && gcIndex < bits) bitmap[gcIndex >> 5] |= 1u << (gcIndex & 31);
    return true;
}

// Goes one level deep and queues nothing; array members are passed over.
void QBObjectBase::GCMarkChildren() {
    GCState& s = GC();
    if (prototype) prototype->GCMarkSelf(s.bitmap, s.bitmapWords * 32);
    if (outerScope) outerScope->GCMarkSelf(s.bitmap, s.bitmapWords * 32);
    ForEachMember([&](int32_t, RValue* cell) {
        uint32_t k = RValue_Kind(cell);
        if ((k == KIND_OBJECT || k == KIND_ACCESSOR) && cell->obj) cell->obj->GCMarkSelf(s.bitmap, s.bitmapWords * 32);
    });
}

RValue* QBObjectBase::GetDisposeMethod() {
    int id = GC().disposeId;
    if (!Runner_IsGameRunning() || id < 0) return nullptr;
    RValue* cell = FindHashedMember(id);
    return cell && RValue_Kind(cell) == KIND_OBJECT ? cell : nullptr;
}
