/*
 * Keeps the stack's elements in a block that gains 16 slots when a push finds it full, and hands a
 * popped slot back in place. Clearing frees the block, so a copy starts from a fresh one.
 */
#include "runner/core/ds/ds_stack.h"

#include "runner/core/gc.h"

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::GCMarkValues() const {
    for (int32_t i = 0; i < m_count; ++i) GC_PushMarkValue(&m_items[i]);
}

void CDS_Stack::Push(const RValue* value) {
    RValue snap = *value;  // value may be one of our slots
    if (m_count >= m_capacity) {
        m_capacity = m_count + 16;
        m_items = GrowSlots(m_items, m_capacity);
    }
    StoreSlot(&m_items[m_count], &snap);
    ++m_count;
}

RValue* CDS_Stack::Pop() {
    if (m_count == 0) return nullptr;
    // The slot now lies beyond the count, so Clear and the collector's marking pass it over.
    return &m_items[--m_count];
}

void CDS_Stack::Clear() {
    for (int32_t i = 0; i < m_count; ++i) RValue_Release(&m_items[i]);
    m_count = 0;
    m_capacity = 0;
    VH_FREE(m_items);
    m_items = nullptr;
    DetachProxy();
}

void CDS_Stack::Copy(const CDS_Stack* source) {
    if (source == this) return;
    Clear();
    if (!source) return;
    if (source->Proxy()) EnsureProxy();
    m_items = GrowSlots(nullptr, source->m_capacity);
    m_capacity = source->m_capacity;
    CopySlots(m_items, source->m_items, source->m_count);
    m_count = source->m_count;
}
