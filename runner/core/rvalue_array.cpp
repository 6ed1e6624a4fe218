/*
 * Reads and writes array elements held in values, copying shared arrays before a write and calling
 * getters and setters of property objects. A store runs from RValue_SetArrayElement, which makes
 * the target an array the running owner may change, through RValue_ArrayStoreAt, which grows it,
 * to RValue_StoreWithSetter. RValue_AccessArrayElement serves reads and the inner steps of nested
 * writes. They share g_Core.arrays: the counting switch, the running owner, the last index error
 * and the holder of the last element pointer. New references are reported to the collector through
 * write barriers.
 */
#include "runner/core/rvalue_array.h"

#include "runner/core/memory_manager.h"
#include "runner/core/gc.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/core_state.h"

namespace {
constexpr int kPropertyKind = 4;
constexpr int kSharedPrototypeKind = 29;

// The bad index is only noted, not raised, so each caller goes on to return its own fallback:
// null, the current length or the number 0.
void RecordIndexError(int32_t index, int32_t length) {
    g_Core.arrays.indexError = {true, index, 0, length, -1};
}

QBObjectBase* BarrierOwner() {
    QBObjectBase* owner = GC_CurrentContext();
    return owner ? owner : Variable_GlobalObject();
}

// v (released first) becomes a new empty array owned by the running frame; returns its handle
// for the caller's write barrier.
GCArrayThing* MakeNewArray(RValue* v) {
    // Must come before flags is cleared, because the release reads the owned bit to decide whether
    // a pointee is deleted.
    RValue_Release(v);
    RValueArray* a = RValueArray::Create();
    a->owner = g_Core.arrays.owner;
    v->arr = a;
    v->flags = 0;
    v->kind = KIND_ARRAY;
    return a->handle;
}

void SetNumberZero(RValue* result) {
    RValue_Release(result);
    result->real = 0;
    result->kind = KIND_NUMBER;
}

// An array of the running owner is written in place whatever its count. With owner 7, running
// owner 9 and refCount 1, onlyWhenShared true gives no copy and false gives one; with refCount 2
// both copy.
bool NeedsCopy(const RValueArray* a, bool onlyWhenShared) {
    return g_Core.arrays.refCounting && a->owner != g_Core.arrays.owner && (!onlyWhenShared || a->refCount != 1);
}

// The value gets its own copy of the array it refers to; the old one loses a count.
void CopyOnWrite(RValue* v) {
    RValueArray* old = v->arr;
    RValueArray* a = RValueArray::Create();
    a->owner = g_Core.arrays.owner;
    if (old->length > 0) {
        a->elements = static_cast<RValue*>(VH_ALLOC(uint64_t(old->length) * sizeof(RValue)));
        if (a->elements) {
            a->length = old->length;
            // The new array is the context during the copy, so barriers for nested arrays and
            // objects name it as their holder. The copy is shallow: a nested array just gains a
            // reference.
            GC_PushContext(a->handle);
            for (int32_t k = 0; k < old->length; ++k) RValue_CopyInit(&a->elements[k], &old->elements[k]);
            GC_PopContext(1);
        }
    }
    if (g_Core.arrays.refCounting) --old->refCount;
    v->arr = a;
    GC_WriteBarrier(BarrierOwner(), a->handle);
}

// Grows to index + 1 values (new ones read as the number 0); false when that cannot be done.
bool GrowTo(RValueArray* a, int32_t index) {
    // A negative index also passes as success without growing, so callers must test the sign
    // themselves. Length 3 and index 9 give length 10. Growth may move the block, which ends the
    // life of element pointers taken earlier.
    if (index >= a->length) {
        if (index == INT32_MAX) return false;  // index + 1 would overflow
        auto* grown = static_cast<RValue*>(VH_REALLOC(a->elements, (uint64_t(index) + 1) * sizeof(RValue)));
        if (!grown) return false;
        a->elements = grown;
        a->length = index + 1;
    }
    return true;
}

void CallGetter(RValue* result, const RValue* holder, QBObjectBase* self, int32_t i) {
    QBObjectBase* prop = holder->obj;
    RValue* bound = Object_Slot(prop, 0);
    RValue* getter = Object_Slot(prop, 1);
    // An object bound in slot 0 takes precedence over the caller's self.
    QBObjectBase* target = bound && RValue_Kind(bound) == KIND_OBJECT && bound->obj ? bound->obj : self;
    if (!getter || !getter->ptr) {
        Error_Raise("Unable to get property");
        return;
    }
    // The getter is not run for this kind of target, and result keeps what it held.
    if (target && Object_Kind(target) == kSharedPrototypeKind) return;
    RValue arg;
    arg.i64 = i;
    arg.flags = 0;
    arg.kind = KIND_INT64;
    Builtin_CallRoutine(getter->ptr, result, target, target, 1, &arg);
    // The getter may have returned a collector-owned value, which the current context now refers
    // to.
    uint32_t k = RValue_Kind(result);
    if (k == KIND_ARRAY && result->arr) GC_WriteBarrier(GC_CurrentContext(), result->arr->handle);
    else if ((k == KIND_OBJECT || k == KIND_ACCESSOR) && result->obj) GC_WriteBarrier(GC_CurrentContext(), result->obj);
}
}  // namespace

RValueArray* RValueArray::Create() {
    RValueArray* a = GCArrayThing_Array(GCArrayThing_New());
    // The one reference belongs to the value the caller will store the array in. Owner 0 leaves it
    // unclaimed until a later use sets the running owner.
    a->refCount = g_Core.arrays.refCounting ? 1 : 0;
    a->owner = 0;
    return a;
}

bool RValue_HoldsProperty(const RValue* v) {
    return RValue_Kind(v) == KIND_OBJECT && v->obj && Object_Kind(v->obj) == kPropertyKind;
}

RValue* RValue_ArrayMakeWritable(RValue* v, int32_t i) {
    if (RValue_Kind(v) != KIND_ARRAY || !v->arr) GC_WriteBarrier(BarrierOwner(), MakeNewArray(v));
    else if (NeedsCopy(v->arr, true)) CopyOnWrite(v);
    // Read only now, since both branches above may have put a different array into v.
    RValueArray* a = v->arr;
    if (a->flags & ARRAY_FLAG_IMMUTABLE) Error_Raise("Unable to write to immutable array");
    if (!GrowTo(a, i)) {
        RecordIndexError(i, a->length);
        return nullptr;
    }
    // A negative index ends here as null without an index error being recorded, unlike a failed
    // growth. The pointer holds only until the array next grows.
    return i < 0 ? nullptr : &a->elements[i];
}

RValue* RValue_ArrayElementForWrite(RValue* v, int32_t i) {
    RValue* element = RValue_ArrayMakeWritable(v, i);
    // The array stays pushed as the collector's context even when element is null; the matching
    // pop is left to the caller. v->arr is read after the call above because that call may replace
    // it.
    GC_PushContext(v->arr->handle);
    return element;
}

RValue* RValue_ArrayElement(RValue* v, int32_t i) {
    if (RValue_Kind(v) != KIND_ARRAY || !v->arr) {
        Error_Raise("trying to index variable that is not an array");
        // With errors suppressed the raise returns: a non-array then yields v itself, while a bad
        // index below yields null.
        return v;
    }
    RValueArray* a = v->arr;
    if (i < 0 || i >= a->length) {
        Error_Raise("index out of bounds request %d maximum size is %d", i, a->length);
        return nullptr;
    }
    return &a->elements[i];
}

RValue* Array_GetElementIfInRange(RValue* v, int32_t i) {
    // An index outside the array is an ordinary miss here and gives null without an error.
    if (RValue_Kind(v) == KIND_ARRAY && v->arr && i >= 0 && i < v->arr->length) return &v->arr->elements[i];
    if (RValue_Kind(v) == KIND_UNSET) Error_Raise("ARRAY argument is unset");
    return nullptr;
}

void RValue_StoreWithSetter(RValue* slot, const RValue* source, QBObjectBase* self, int32_t i) {
    if (RValue_HoldsProperty(slot)) {
        QBObjectBase* prop = slot->obj;
        RValue* bound = Object_Slot(prop, 0);
        RValue* setter = Object_Slot(prop, 2);
        QBObjectBase* target = bound && RValue_Kind(bound) == KIND_OBJECT && bound->obj ? bound->obj : self;
        if (!target) {
            Error_Raise("Dynamically bound property called with NULL self");
            return;
        }
        if (!setter || !setter->ptr) {
            Error_Raise("Unable to set property");
            return;
        }
        RValue args[2];
        // A borrowed raw copy: no reference is taken, so source must keep the value alive during
        // the call and args is not released.
        args[0] = *source;
        args[1].i64 = i;
        args[1].flags = 0;
        args[1].kind = KIND_INT64;
        LocalValue scratch;
        Builtin_CallRoutine(setter->ptr, scratch.get(), target, target, 1, args);
        return;
    }
    if (slot == source) return;
    // The raw assignment at the end moves this reference into the slot, so copy itself is not
    // released.
    RValue copy;
    RValue_CopyInit(&copy, source);  // reference taken before the slot lets go of its own
    RValue_Release(slot);
    *slot = copy;
}

int32_t RValue_ArrayStoreAt(RValue* target, const RValue* source, QBObjectBase* self, int32_t i) {
    // Expects a non-null array that may be written in place; the copy-on-write decision has
    // already been made by RValue_SetArrayElement.
    RValueArray* a = target->arr;
    if (a->flags & ARRAY_FLAG_IMMUTABLE) Error_Raise("Unable to write to immutable array");
    if (i >= a->length) {
        // Kept to recognise a source inside this array. For a[5] = a[2] with length 3, the
        // source's offset 2 is applied again to the new block.
        RValue* oldBlock = a->elements;
        int32_t oldLength = a->length;
        if (!GrowTo(a, i)) {
            RecordIndexError(i, a->length);
            return a->length;
        }
        // a[i] = a[j]: the source moved with the block.
        if (oldBlock && source >= oldBlock && source < oldBlock + oldLength) source = a->elements + (source - oldBlock);
    }
    if (i < 0) {
        RecordIndexError(i, a->length);
        return a->length;
    }
    // Barriers run by the store must name this array as the holder of the new element.
    GC_PushContext(a->handle);
    RValue_StoreWithSetter(&a->elements[i], source, self, i);
    GC_PopContext(1);
    return a->length;
}

int32_t RValue_SetArrayElement(RValue* target, const RValue* source, QBObjectBase* self, int32_t i) {
    bool isArray = RValue_Kind(target) == KIND_ARRAY;
    // A property takes the store whatever the index, so this test precedes the conversion to an
    // array, which would destroy the property.
    if ((!isArray && i == ARRAY_INDEX_WHOLE) || RValue_HoldsProperty(target)) {
        RValue_StoreWithSetter(target, source, self, i);
        return 0;
    }
    if (isArray && i == ARRAY_INDEX_WHOLE) {
        if (RValue_Kind(source) == KIND_ARRAY && source->arr && source->arr->owner == 0)
            source->arr->owner = g_Core.arrays.owner;
        // A whole-array store shares the array instead of copying it; the copy waits until an
        // owner other than the array's writes an element.
        RValue_Assign(target, source);
        return RValue_Kind(target) == KIND_ARRAY && target->arr ? target->arr->length : 0;
    }
    // The source may be the target itself (a[0] = a): keep what it held alive past the conversion.
    LocalValue keep;
    // With x = 5, x[0] = x turns x into an array before the store, so the 5 has to be read from
    // keep.
    if (source == target) {
        keep = *source;
        source = keep.get();
    }
    if (isArray && !target->arr) GC_WriteBarrier(GC_CurrentContext(), MakeNewArray(target));
    else if (isArray && NeedsCopy(target->arr, true)) CopyOnWrite(target);
    else if (!isArray) GC_WriteBarrier(GC_CurrentContext(), MakeNewArray(target));
    // An unclaimed array with one reference gets past NeedsCopy uncopied and is claimed here, so
    // this owner's later writes stay in place.
    if (target->arr->owner == 0) target->arr->owner = g_Core.arrays.owner;
    return RValue_ArrayStoreAt(target, source, self, i);
}

void RValue_AccessArrayPropertyGet(RValue* result, RValue* v, QBObjectBase* self, int32_t i) {
    if (RValue_HoldsProperty(v)) CallGetter(result, v, self, i);
    else RValue_Assign(result, v);
}

bool RValue_AccessArrayElement(RValue* result, RValue* v, QBObjectBase* self, int32_t i, bool write, bool grow) {
    // The whole-value index asks for the variable itself: no bounds check, no growth, and an array
    // is shared by reference.
    if (i == ARRAY_INDEX_WHOLE) {
        if (RValue_HoldsProperty(v)) {
            RValue_AccessArrayPropertyGet(result, v, self, i);
            return true;
        }
        if (g_Core.arrays.refCounting && RValue_Kind(v) == KIND_ARRAY && v->arr && v->arr->owner == 0)
            v->arr->owner = g_Core.arrays.owner;
        RValue_Assign(result, v);
        return true;
    }
    if (RValue_Kind(v) != KIND_ARRAY) {
        if (!write) {
            if (RValue_HoldsProperty(v)) {
                CallGetter(result, v, self, i);
                return true;
            }
            Error_Raise("trying to index a variable which is not an array");
            RValue_Assign(result, v);
            return false;
        }
        // A write through a non-array replaces its value with an empty array, where a read calls
        // the property's getter or raises.
        GC_WriteBarrier(GC_CurrentContext(), MakeNewArray(v));
    }
    RValueArray* a = v->arr;
    // Reads claim an unclaimed array too, so a later write by another owner sees it as foreign.
    if (a && a->owner == 0) a->owner = g_Core.arrays.owner;
    if (i >= 0 && a) {
        if (write && grow) {
            if (!GrowTo(a, i)) {
                RecordIndexError(i, a->length);
                SetNumberZero(result);
                return false;
            }
            // Stricter than the store path: a foreign array is copied even with a single
            // reference. The element pointer below must come from the copy, hence the new a.
            if (NeedsCopy(a, false)) {
                CopyOnWrite(v);
                a = v->arr;
            }
        }
        if (i < a->length) {
            RValue* element = &a->elements[i];
            if (!write) {
                if (RValue_HoldsProperty(element)) CallGetter(result, element, self, i);
                else RValue_Assign(result, element);
                // The result is a value of its own, so no array stands behind it.
                g_Core.arrays.elementOwner = nullptr;
                return true;
            }
            // For a nested write such as a[1][2] = x, element 1 must itself be an array before the
            // next index is applied to it.
            if (RValue_Kind(element) != KIND_ARRAY) GC_WriteBarrier(a->handle, MakeNewArray(element));
            RValue_Release(result);
            result->ptr = element;
            // Without the owned bit the pointer is only borrowed, so releasing result leaves the
            // element alone.
            result->flags = 0;
            result->kind = KIND_PTR;
            g_Core.arrays.elementOwner = a->handle;
            return true;
        }
    }
    // Reached by a negative index, an index past the end that was not grown, or an array value
    // with a null pointer, which records length 0.
    RecordIndexError(i, a ? a->length : 0);
    SetNumberZero(result);
    return false;
}
