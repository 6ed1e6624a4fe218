#pragma once
// ds_priority: values with priorities in two parallel, unordered arrays; selection is a linear
// scan and a deletion moves the last element into the hole.
#include <cstdint>

#include "runner/core/ds/ds_container.h"

class CDS_Priority : public CDS_Container {
public:
    CDS_Priority() : CDS_Container(DS_KIND_PRIORITY) {}
    ~CDS_Priority() override;

    void GCMarkValues() const override;

    void Add(const RValue* value, const RValue* priority);
    // The first equal value gets priority; nothing when there is none.
    void ChangePriority(const RValue* value, const RValue* priority);
    void DeleteValue(const RValue* value);
    // The priority slot of the first equal value, or null.
    RValue* FindPriority(const RValue* value) const;
    // The value slot of the highest / lowest priority (first in array order among equals), or null.
    RValue* FindMax() const;
    RValue* FindMin() const;
    // result becomes the number 0 (what it held is not released), then, unless empty, takes the
    // selected value and its reference; the last element fills the hole.
    void DeleteMax(RValue* result);
    void DeleteMin(RValue* result);
    int32_t Size() const { return m_count; }
    // Value and priority slots of element i (array order), or null outside 0..count-1.
    RValue* ValueAt(int32_t i) const { return i >= 0 && i < m_count ? &m_values[i] : nullptr; }
    RValue* PriorityAt(int32_t i) const { return i >= 0 && i < m_count ? &m_priorities[i] : nullptr; }
    bool Empty() const { return m_count == 0; }
    // Releases every slot and frees both arrays; proxy detached.
    void Clear();
    // The source's count, capacities and slots; null clears; itself changes nothing.
    void Copy(const CDS_Priority* source);

    // Text form (ds_text.h): out receives a new manager block.
    void WriteToString(char** out) const;
    // False, leaving the container unchanged, for a header of another structure or a text the
    // reader refuses. legacy selects the legacy value records.
    bool ReadFromString(const char* text, bool legacy);

private:
    int32_t Find(const RValue* value) const;
    int32_t Select(bool max) const;
    void DeleteSelected(bool max, RValue* result);
    // Moves the last element into slot i (its old contents already released).
    void FillHole(int32_t i);
    void ProxyFor(const RValue* a, const RValue* b);

    int32_t m_count = 0;             // elements held; m_values and m_priorities are parallel
    int32_t m_valueCapacity = 0;     // entries allocated in m_values
    RValue* m_values = nullptr;      // the values, owned copies, unsorted
    int32_t m_priorityCapacity = 0;  // entries allocated in m_priorities
    RValue* m_priorities = nullptr;  // each value's priority, owned copies
};
