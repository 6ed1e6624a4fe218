// Text form of the stack, queue, list and priority queue.
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/ds/ds_text.h"

namespace {
void WriteSlots(CStream* s, const RValue* slots, int32_t n) {
    for (int32_t i = 0; i < n; ++i) DsText_WriteValue(s, &slots[i]);
}

// Reads a header of structure, a count and that many records.
bool ReadCounted(const char* text, int32_t structure, bool legacy, std::vector<RValue>* values) {
    // The count is checked against the bytes left before any record is read, so a huge number in a
    // short text is refused without reserving memory for it.
    DsTextReader r(text);
    int32_t header = r.Header(structure), n;
    if (!header || !r.Count(&n)) return false;
    return DsText_ReadValues(r, DsText_EncodingOf(header, legacy), n, values);
}
}  // namespace

void CDS_Stack::WriteToString(char** out) const {
    CStream s;
    DsText_Begin(&s, DS_TEXT_STACK);
    s.WriteInteger(m_count);
    WriteSlots(&s, m_items, m_count);
    *out = DsText_Finish(s);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
    std::vector<RValue> values;
    if (!ReadCounted(text, DS_TEXT_STACK, legacy, &values)) return false;
    // The old contents go only after the whole text has been parsed, so a refused text leaves the
    // stack as it was.
    Clear();
    m_count = m_capacity = static_cast<int32_t>(values.size());
    m_items = GrowSlots(m_items, m_capacity);
    for (int32_t i = 0; i < m_count; ++i) StoreSlot(&m_items[i], &values[static_cast<size_t>(i)], true);
    DsText_Release(&values);
    return true;
}

// Writes the slots by position, including those outside the live range, so that head and tail keep
// their meaning on reading. With head 2, tail 5 and capacity 16 the body is 5, 2, 16 and then 16
// records.
void CDS_Queue::WriteToString(char** out) const {
    CStream s;
    DsText_Begin(&s, DS_TEXT_QUEUE);
    s.WriteInteger(m_tail);
    s.WriteInteger(m_head);
    s.WriteInteger(m_capacity);
    WriteSlots(&s, m_items, m_capacity);
    *out = DsText_Finish(s);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    int32_t header = r.Header(DS_TEXT_QUEUE);
    if (!header) return false;
    // Tail comes before head in the text, and the initialisers run left to right, so their order
    // must match the writer's.
    int32_t tail = r.Int32(), head = r.Int32(), capacity;
    // The queue operations rely on head <= tail <= capacity.
    if (!r.Count(&capacity) || head < 0 || head > tail || tail > capacity) return false;
    std::vector<RValue> values;
    if (!DsText_ReadValues(r, DsText_EncodingOf(header, legacy), capacity, &values)) return false;
    Clear();
    // Clear kept the block but set the capacity to 0, so the block is resized here for the parsed
    // slots.
    m_items = GrowSlots(m_items, capacity);
    for (int32_t i = 0; i < capacity; ++i) {
        Ds_SetZero(&m_items[i]);
        StoreSlot(&m_items[i], &values[static_cast<size_t>(i)], true);
    }
    m_tail = tail;
    m_head = head;
    m_capacity = capacity;
    DsText_Release(&values);
    return true;
}

void CDS_List::WriteToString(char** out) const {
    CStream s;
    DsText_Begin(&s, DS_TEXT_LIST);
    s.WriteInteger(m_count);
    WriteSlots(&s, m_items, m_count);
    *out = DsText_Finish(s);
}

// Parses into a batch first and replaces the contents afterwards; the body has the stack's layout
// under a different header number.
bool CDS_List::ReadFromString(const char* text, bool legacy) {
    std::vector<RValue> values;
    if (!ReadCounted(text, DS_TEXT_LIST, legacy, &values)) return false;
    Clear();
    int32_t n = static_cast<int32_t>(values.size());
    EnsureCapacity(n);
    for (int32_t i = 0; i < n; ++i) StoreSlot(&m_items[i], &values[static_cast<size_t>(i)], true);
    m_count = n;
    DsText_Release(&values);
    return true;
}

// Two parallel runs, all priorities and then all values, paired by index: priorities 5 and 1 with
// values a and b are written as 2, 5, 1, a, b.
void CDS_Priority::WriteToString(char** out) const {
    CStream s;
    DsText_Begin(&s, DS_TEXT_PRIORITY);
    s.WriteInteger(m_count);
    WriteSlots(&s, m_priorities, m_count);
    WriteSlots(&s, m_values, m_count);
    *out = DsText_Finish(s);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    int32_t header = r.Header(DS_TEXT_PRIORITY), n;
    if (!header || !r.Count(&n)) return false;
    std::vector<RValue> priorities, values;
    DsTextEncoding e = DsText_EncodingOf(header, legacy);
    if (!DsText_ReadValues(r, e, n, &priorities)) return false;
    if (!DsText_ReadValues(r, e, n, &values)) {
        // A failed read has already released its own batch, but the priorities from the earlier,
        // successful read are still held here.
        DsText_Release(&priorities);
        return false;
    }
    Clear();
    m_priorities = GrowSlots(m_priorities, n);
    m_values = GrowSlots(m_values, n);
    // One count serves for both capacities, since both blocks were just sized to n.
    m_priorityCapacity = m_valueCapacity = m_count = n;
    for (int32_t i = 0; i < n; ++i) {
        StoreSlot(&m_priorities[i], &priorities[static_cast<size_t>(i)], true);
        StoreSlot(&m_values[i], &values[static_cast<size_t>(i)], true);
    }
    DsText_Release(&priorities);
    DsText_Release(&values);
    return true;
}
