/*
 * Keeps each value and its priority at the same index of two unsorted arrays that share one count.
 * Add appends a pair, lookups scan from the start, and deletions empty a pair and let FillHole
 * close the gap, so array order changes as elements go. Every step that grows, moves or frees
 * slots must treat both arrays alike, or values would lose their priorities. Nothing here takes
 * DsMutex itself.
 */
#include "runner/core/ds/ds_priority.h"

#include "runner/core/gc.h"

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::GCMarkValues() const {
    for (int32_t i = 0; i < m_count; ++i) GC_PushMarkValue(&m_values[i]);
    for (int32_t i = 0; i < m_count; ++i) GC_PushMarkValue(&m_priorities[i]);
}

void CDS_Priority::ProxyFor(const RValue* a, const RValue* b) {
    if (Ds_IsCollectedKind(a) || Ds_IsCollectedKind(b)) EnsureProxy();
}

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    RValue v = *value, p = *priority;  // either may be one of our slots
    if (m_count >= m_valueCapacity) {
        // Both arrays grow together by 16 slots: an empty queue gets 16, a full one of 16 gets 32.
        int32_t capacity = m_count + 16;
        m_values = GrowSlots(m_values, capacity);
        m_priorities = GrowSlots(m_priorities, capacity);
        m_valueCapacity = m_priorityCapacity = capacity;
    }
    ProxyFor(&v, &p);
    StoreSlot(&m_values[m_count], &v);
    StoreSlot(&m_priorities[m_count], &p);
    ++m_count;
}

int32_t CDS_Priority::Find(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) return i;
    return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    int32_t i = Find(value);
    if (i < 0) return;
    ProxyFor(value, priority);
    StoreSlot(&m_priorities[i], priority);
}

// The slots move bit for bit, references included, and the old last slots are zeroed so that
// Clear, which releases up to the capacity, cannot release them twice. Deleting index 0 of three
// moves element 2 there and leaves a count of 2. If i is already the last index, the self-copy
// does no harm and the slot is simply zeroed.
void CDS_Priority::FillHole(int32_t i) {
    int32_t last = m_count - 1;
    m_values[i] = m_values[last];
    m_priorities[i] = m_priorities[last];
    Ds_SetZero(&m_values[last]);
    Ds_SetZero(&m_priorities[last]);
    m_count = last;
}

void CDS_Priority::DeleteValue(const RValue* value) {
    int32_t i = Find(value);
    if (i < 0) return;
    RValue_Release(&m_values[i]);
    RValue_Release(&m_priorities[i]);
    FillHole(i);
}

RValue* CDS_Priority::FindPriority(const RValue* value) const {
    int32_t i = Find(value);
    return i < 0 ? nullptr : &m_priorities[i];
}

int32_t CDS_Priority::Select(bool max) const {
    if (m_count == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i) {
        // Not comparable (-2): the candidate loses for a max and wins for a min.
        int c = Ds_Compare(&m_priorities[i], &m_priorities[best]);
        // The strict comparison keeps the earliest of equal priorities: for 5, 9, 9 the maximum is
        // index 1.
        if (max ? c > 0 : c < 0) best = i;
    }
    return best;
}

RValue* CDS_Priority::FindMax() const {
    int32_t i = Select(true);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindMin() const {
    int32_t i = Select(false);
    return i < 0 ? nullptr : &m_values[i];
}

void CDS_Priority::DeleteSelected(bool max, RValue* result) {
    // Set first, so an empty queue still hands back a defined 0.
    Ds_SetZero(result);
    int32_t best = Select(max);
    if (best < 0) return;
    // The value's reference passes to result, so only the priority is released here before the
    // hole is filled.
    Ds_TakeSlot(&m_values[best], result);
    RValue_Release(&m_priorities[best]);
    FillHole(best);
}

void CDS_Priority::DeleteMax(RValue* result) { DeleteSelected(true, result); }
void CDS_Priority::DeleteMin(RValue* result) { DeleteSelected(false, result); }

void CDS_Priority::Clear() {
    for (int32_t i = 0; i < m_valueCapacity; ++i) RValue_Release(&m_values[i]);
    for (int32_t i = 0; i < m_priorityCapacity; ++i) RValue_Release(&m_priorities[i]);
    m_count = 0;
    VH_FREE(m_values);
    VH_FREE(m_priorities);
    // Null arrays with zero capacities let Clear run again, as the destructor does, and let Add
    // start afresh.
    m_values = m_priorities = nullptr;
    m_valueCapacity = m_priorityCapacity = 0;
    DetachProxy();
}

void CDS_Priority::Copy(const CDS_Priority* source) {
    if (source == this) return;
    Clear();
    if (!source) return;
    if (source->Proxy()) EnsureProxy();
    m_values = GrowSlots(nullptr, source->m_valueCapacity);
    m_priorities = GrowSlots(nullptr, source->m_priorityCapacity);
    m_valueCapacity = source->m_valueCapacity;
    m_priorityCapacity = source->m_priorityCapacity;
    // Only the used slots are copied, although the arrays are allocated at the source's full
    // capacity.
    CopySlots(m_values, source->m_values, source->m_count);
    CopySlots(m_priorities, source->m_priorities, source->m_count);
    m_count = source->m_count;
}
