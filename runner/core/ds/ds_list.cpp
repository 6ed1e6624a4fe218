#include "runner/core/ds/ds_list.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_nested.h"
#include "runner/core/gc.h"
#include "runner/core/runtime_errors.h"

// The storage goes with the list: its elements are released, their slots not cleared first.
CDS_List::~CDS_List() {
    DestroyElements();
    VH_FREE(m_items);
    m_items = nullptr;
    DetachProxy();
}

void CDS_List::GCMarkValues() const {
    for (int32_t i = 0; i < m_count; ++i) GC_PushMarkValue(&m_items[i]);
}

// The reported capacity follows the list's own growth rule (an eighth at a time); the storage under
// it at least doubles, so long runs of appends copy each element a bounded number of times. Slots
// past the count are zero in the storage too, so a capacity raised within it needs no clearing.
void CDS_List::EnsureCapacity(int32_t capacity) {
    if (capacity > m_allocated || capacity < m_allocated / 4) {
        const int32_t slots = capacity > m_allocated ? std::max(capacity, int32_t(std::min<int64_t>(
                                                                               int64_t(m_allocated) * 2, INT32_MAX)))
                                                     : capacity;
        m_items = GrowSlots(m_items, slots);
        m_allocated = slots;
    }
    m_capacity = capacity;
}

// The operations that grow or shift the storage first take a bitwise snapshot of value: it may
// be an element of this list, and the snapshot's payload stays valid while that element lives.
// A number (the common case) goes straight into its zero slot: nothing to count or to keep alive.
// It is copied field by field: callers write the value a field at a time just before the call, and
// reading it back as one 16-byte block waits for those writes to reach the cache.
void CDS_List::Add(const RValue* value) {
    if (RValue_Kind(value) == KIND_NUMBER && m_count < m_capacity) {
        RValue& slot = m_items[m_count];
        slot.i64 = value->i64;
        slot.flags = value->flags;
        slot.kind = value->kind;
        ++m_count;
        return;
    }
    RValue snap = *value;
    if (m_count >= m_capacity) EnsureCapacity(m_count + std::max(m_capacity / 8, 16));
    if (RValue_Kind(&snap) == KIND_NUMBER) m_items[m_count] = snap;
    else StoreSlot(&m_items[m_count], &snap, true);
    ++m_count;
}

void CDS_List::Insert(int32_t index, const RValue* value) {
    if (index < 0 || index > m_count) return;
    RValue snap = *value;
    if (m_count >= m_capacity) EnsureCapacity(m_count + 16);
    std::memmove(&m_items[index + 1], &m_items[index], sizeof(RValue) * static_cast<size_t>(m_count - index));
    Ds_SetZero(&m_items[index]);
    StoreSlot(&m_items[index], &snap, true);
    ++m_count;
}

void CDS_List::Delete(int32_t index) {
    if (index < 0 || index >= m_count) return;
    RValue_Release(&m_items[index]);
    std::memmove(&m_items[index], &m_items[index + 1], sizeof(RValue) * static_cast<size_t>(m_count - index - 1));
    Ds_SetZero(&m_items[m_count - 1]);
    --m_count;
}

void CDS_List::Replace(int32_t index, const RValue* value) {
    if (index < 0 || index >= m_count) {
        Error_Raise("ds_list_replace :: Trying to access an out-of-bounds index [| %d]", index);
        return;
    }
    StoreSlot(&m_items[index], value);
}

RValue* CDS_List::Set(int32_t index, const RValue* value, RValue* previous) {
    if (index < 0) {
        Error_Raise("DS_LIST index is negative (%d)\n", index);
        return nullptr;
    }
    // The count and the capacity (count + 16) must stay 32-bit numbers.
    if (index > INT32_MAX - 17) {
        Error_Raise("DS_LIST index is too large (%d)\n", index);
        return nullptr;
    }
    RValue snap = *value;
    if (index >= m_count) m_count = index + 1;
    if (m_count >= m_capacity) EnsureCapacity(m_count + 16);
    if (previous) Ds_CopyOut(&m_items[index], previous);
    StoreSlot(&m_items[index], &snap);
    return previous;
}

RValue* CDS_List::GetItem(int32_t index) const { return index >= 0 && index < m_count ? &m_items[index] : nullptr; }

int32_t CDS_List::FindIndex(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_items[i], value) == 0) return i;
    return -1;
}

void CDS_List::DestroyElements() {
    DsMutexHold hold;
    ClearScope clearing(this);
    for (int32_t i = 0; i < m_count; ++i) {
        RValue* e = &m_items[i];
        int32_t id;
        if ((e->kind & DS_MARKS) && Ds_NestedId(e, &id)) Ds_DestroyNested(e->kind, id);
        e->kind &= 0xFFFF;
        RValue_Release(e);
    }
}

// Only the used slots need zeroing: those past the count hold 0 already.
void CDS_List::Clear() {
    DestroyElements();
    if (m_items) std::memset(m_items, 0, sizeof(RValue) * static_cast<size_t>(m_count));
    m_count = 0;
    DetachProxy();
}

void CDS_List::ReleaseElements() {
    for (int32_t i = 0; i < m_count; ++i) {
        RValue_Release(&m_items[i]);
        Ds_SetZero(&m_items[i]);
    }
    m_count = 0;
}

void CDS_List::Copy(const CDS_List* source) {
    if (source == this) return;
    if (!source) {
        Clear();
        return;
    }
    ReleaseElements();
    if (source->Proxy()) EnsureProxy();
    EnsureCapacity(source->m_capacity);
    CopySlots(m_items, source->m_items, source->m_capacity);
    m_count = source->m_count;
}
