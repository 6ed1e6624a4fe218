/*
 * Ties a value array to a collector-managed handle: the handle allocates the array, registers
 * itself, marks the elements and frees them. Teardown runs either through GCFree, where the
 * destructor destroys the elements, or through GCFreeOnThread, which empties the array first and
 * may hand the work to a deferred list.
 */
#include "runner/core/gc_array_thing.h"

#include "runner/core/gc.h"
#include "runner/core/gc_deferred.h"
#include "runner/core/rvalue_array.h"

GCArrayThing::GCArrayThing() {
    m_array = static_cast<RValueArray*>(VH_ALLOC(sizeof(RValueArray)));
    m_array->handle = this;
    GC_RegisterNew(this);
    kind = OBJECT_KIND_ARRAY;
}

GCArrayThing::~GCArrayThing() {
    if (!m_array) return;
    for (int32_t i = 0; i < m_array->length; ++i) RValue_Destroy(&m_array->elements[i]);
    VH_FREE(m_array->elements);
    VH_FREE(m_array);
    m_array = nullptr;
}

void GCArrayThing::ReleaseElements() {
    for (int32_t i = 0; i < m_array->length; ++i) RValue_Destroy(&m_array->elements[i]);
    // The element block is kept; the zero length stops the destructor from destroying the same
    // elements again.
    m_array->length = 0;
}

// No range check here: the caller keeps i below Length().
RValue* GCArrayThing::ElementAt(int i) const { return m_array->elements + i; }
int GCArrayThing::Length() const { return m_array ? m_array->length : 0; }

bool GCArrayThing::GCMark(uint32_t* bitmap, int bits) {
    // When the base returns false, the elements are not pushed.
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    for (int32_t i = 0; i < m_array->length; ++i) GC_PushMarkValue(&m_array->elements[i]);
    return true;
}

void GCArrayThing::GCFree(bool keepMemberMap) {
    ClearWeakRefs();  // a weak reference must not keep pointing at a deleted handle
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void GCArrayThing::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    for (int32_t i = 0; i < m_array->length; ++i) {
        RValue* e = &m_array->elements[i];
        uint32_t k = RValue_Kind(e);
        // With a list, strings and arrays are queued on it and other kinds are released here;
        // without one, everything is released at once and reset to undefined.
        if (deferred && (k == KIND_STRING || k == KIND_ARRAY)) {
            DeferredFreeList_AddValue(deferred, e, 0);
        } else {
            RValue_Release(e);
            if (!deferred) {
                e->i64 = 0;
                e->flags = 0;
                e->kind = KIND_UNDEFINED;
            }
        }
    }
    // Set before the handle is queued or deleted, so the destructor's loop finds no elements to
    // destroy a second time.
    m_array->length = 0;
    if (deferred) DeferredFreeList_AddArrayHandle(deferred, this);
    else delete this;
}

GCArrayThing* GCArrayThing_New() { return new GCArrayThing(); }

RValueArray* GCArrayThing_Array(GCArrayThing* handle) { return handle ? handle->Array() : nullptr; }
