/*
 * Keeps the queue's elements in one flat slot block, where enqueueing advances the tail index and
 * dequeueing advances the head. Slots before the head stay allocated until a dequeue finds them
 * outnumbering the live ones and shifts those down. Clearing keeps the block, so the destructor
 * frees it separately.
 */
#include "runner/core/ds/ds_queue.h"

#include <cstring>

#include "runner/core/gc.h"

CDS_Queue::~CDS_Queue() {
    Clear();
    VH_FREE(m_items);
    m_items = nullptr;
    DetachProxy();
}

void CDS_Queue::GCMarkValues() const {
    for (int32_t i = m_head; i < m_tail; ++i) GC_PushMarkValue(&m_items[i]);
}

void CDS_Queue::Enqueue(const RValue* value) {
    RValue snap = *value;  // value may be one of our slots
    if (m_tail >= m_capacity) {
        m_capacity = m_tail + 16;
        m_items = GrowSlots(m_items, m_capacity);
    }
    StoreSlot(&m_items[m_tail], &snap);
    ++m_tail;
}

RValue* CDS_Queue::Dequeue() {
    if (m_head == m_tail) return nullptr;
    RValue* front = &m_items[m_head++];
    // Compaction waits until more than 16 slots are spent and they outnumber the live ones: with
    // tail 34 and head now 18, the 16 live slots go to 0..15 and the returned slot 17 stays put.
    if (m_head > 16 && m_head > m_tail / 2) {
        // The live elements move below the slot just handed out, so it is not overwritten.
        int32_t live = m_tail - m_head;
        std::memmove(m_items, &m_items[m_head], sizeof(RValue) * static_cast<size_t>(live));
        for (int32_t i = m_head; i < m_tail; ++i) Ds_SetZero(&m_items[i]);
        m_tail = live;
        m_head = 0;
    }
    return front;
}

void CDS_Queue::Clear() {
    for (int32_t i = 0; i < m_capacity; ++i) {
        RValue_Release(&m_items[i]);
        m_items[i].i64 = 0;
        m_items[i].kind = KIND_UNDEFINED;
    }
    m_head = m_tail = 0;
    m_capacity = 0;
    DetachProxy();
}

void CDS_Queue::Copy(const CDS_Queue* source) {
    if (source == this) return;
    Clear();
    if (!source) return;
    if (source->Proxy()) EnsureProxy();
    m_items = GrowSlots(m_items, source->m_capacity);
    m_capacity = source->m_capacity;
    CopySlots(m_items, source->m_items, source->m_capacity);
    m_head = source->m_head;
    m_tail = source->m_tail;
}
