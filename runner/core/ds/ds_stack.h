#pragma once
// ds_stack: values pushed on and popped off the top (items[count - 1]).
#include <cstdint>

#include "runner/core/ds/ds_container.h"

class CDS_Stack : public CDS_Container {
public:
    CDS_Stack() : CDS_Container(DS_KIND_STACK) {}
    ~CDS_Stack() override;

    void GCMarkValues() const override;

    void Push(const RValue* value);
    // The former top slot, or null when empty: the caller takes its value and reference out and
    // leaves the number 0 there (Ds_TakeSlot).
    RValue* Pop();
    // The top slot (the caller copies), or null when empty.
    RValue* Top() const { return m_count > 0 ? &m_items[m_count - 1] : nullptr; }
    int32_t Size() const { return m_count; }
    // Slot i from the bottom, or null outside 0..count-1.
    RValue* ItemAt(int32_t i) const { return i >= 0 && i < m_count ? &m_items[i] : nullptr; }
    bool Empty() const { return m_count == 0; }
    // Releases the elements, frees the storage, detaches the proxy.
    void Clear();
    // The source's count, capacity and slots; null clears; itself changes nothing.
    void Copy(const CDS_Stack* source);

    // Text form (ds_text.h): out receives a new manager block.
    void WriteToString(char** out) const;
    // False, leaving the container unchanged, for a header of another structure or a text the
    // reader refuses. legacy selects the legacy value records.
    bool ReadFromString(const char* text, bool legacy);

private:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_items = nullptr;
};
