#pragma once
// ds_queue: values enqueued at the tail and taken from the head; the elements are
// items[head..tail-1]. Storage is reused by moving the live elements down, not as a ring.
#include <cstdint>

#include "runner/core/ds/ds_container.h"

class CDS_Queue : public CDS_Container {
public:
    CDS_Queue() : CDS_Container(DS_KIND_QUEUE) {}
    ~CDS_Queue() override;

    void GCMarkValues() const override;

    void Enqueue(const RValue* value);
    // The front slot, or null when empty: the caller takes its value out and leaves the number
    // 0 there (Ds_TakeSlot). The slot stays valid until the next enqueue.
    RValue* Dequeue();
    RValue* Head() const { return m_head != m_tail ? &m_items[m_head] : nullptr; }
    RValue* Tail() const { return m_head != m_tail ? &m_items[m_tail - 1] : nullptr; }
    int32_t Size() const { return m_tail - m_head; }
    // Element i counted from the head, or null outside 0..size-1.
    RValue* ItemAt(int32_t i) const { return i >= 0 && i < m_tail - m_head ? &m_items[m_head + i] : nullptr; }
    bool Empty() const { return m_head == m_tail; }
    int32_t HeadIndex() const { return m_head; }
    int32_t TailIndex() const { return m_tail; }
    int32_t Capacity() const { return m_capacity; }
    // Every slot released and undefined, head = tail = 0, capacity 0 (the block is kept for the
    // next enqueue), proxy detached.
    void Clear();
    // The source's head, tail, capacity and every slot; null clears; itself changes nothing.
    void Copy(const CDS_Queue* source);

    // Text form (ds_text.h): out receives a new manager block.
    void WriteToString(char** out) const;
    // False, leaving the container unchanged, for a header of another structure or a text the
    // reader refuses. legacy selects the legacy value records.
    bool ReadFromString(const char* text, bool legacy);

private:
    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_items = nullptr;
};
