/*
 * Takes and drops references for payloads that need more than a raw copy. Strings carry an atomic
 * count and are freed here at the last release; arrays are counted only while refCounting is on
 * and objects not at all, since the collector owns both. The copy and release functions leave kind
 * and flags to their callers.
 */
#include "runner/core/rvalue.h"

#include "runner/core/memory_manager.h"
#include "runner/core/gc.h"
#include "runner/core/method.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/core_state.h"

void RValue_InitAssetRef(RValue* v, int32_t assetId) {
    // The unsigned cast keeps the shift from smearing the sign of a negative id. Id 0x03000005
    // gives kindByte 3, refType 0x1000003 and payload 0x0100000300000005.
    uint32_t kindByte = static_cast<uint32_t>(assetId) >> 24;
    uint64_t refType = kindByte == 14 ? 0x4000001u : 0x1000000u + kindByte;
    v->i64 = static_cast<int64_t>((refType << 32) | (static_cast<uint32_t>(assetId) & 0xFFFFFF));
    v->kind = KIND_REF;
}

void RValue_InitNewStruct(RValue* v) { RValue_InitObject(v, ObjectPool_NewStruct()); }
void RValue_InitScriptRef(RValue* v) { RValue_InitObject(v, ScriptRef_New()); }
RValue* RValue_InitMethod(RValue* v, const RValue* function, QBObjectBase* self) { return Method_Create(v, function, self); }

void RValue_CopyRefCounted(RValue* dst, const RValue* src) {
    switch (RValue_Kind(src)) {
    case KIND_STRING: {
        RValueString* s = src->str;
        if (s) s->refCount.fetch_add(1, std::memory_order_relaxed);
        dst->str = s;
        break;
    }
    case KIND_ARRAY: {
        RValueArray* a = src->arr;
        dst->arr = a;
        if (!a) break;
        if (Core_State().arrays.refCounting) {
            ++a->refCount;
            // Owner 0 means unclaimed: the first counted copy hands the array to the running
            // owner.
            if (a->owner == 0) a->owner = Core_State().arrays.owner;
        }
        GC_WriteBarrier(GC_CurrentContext(), a->handle);
        break;
    }
    case KIND_OBJECT:
        dst->obj = src->obj;
        if (src->obj) GC_WriteBarrier(GC_CurrentContext(), src->obj);
        break;
    default:
        break;
    }
}

void RValue_ReleaseCounted(RValue* v) noexcept {
    switch (RValue_Kind(v)) {
    case KIND_STRING: {
        RValueString* s = v->str;
        v->str = nullptr;
        // fetch_sub returns the old count, so 1 means this was the last reference.
        if (!s || s->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) break;
        if (!(s->length & STRING_CONST_BIT)) VH_FREE(s->text);
        s->text = nullptr;
        s->length = 0;
        s->~RValueString();
        VH_FREE(s);
        break;
    }
    case KIND_ARRAY: {
        // Storage belongs to the collector; a release only lowers the count.
        RValueArray* a = v->arr;
        // Unlike a string, v keeps its pointer here, so it must be overwritten before another
        // release or the count drops twice.
        if (Core_State().arrays.refCounting && a) {
            --a->refCount;
            if (a->owner == 0) a->owner = Core_State().arrays.owner;
        }
        break;
    }
    default:
        break;
    }
}

void RValue_ReleaseOwnedPtr(RValue* v) noexcept {
    auto* pointee = static_cast<OwnedPtrObject*>(v->ptr);
    v->ptr = nullptr;  // a second release must not delete again
    delete pointee;
}
