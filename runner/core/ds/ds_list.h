#pragma once
// ds_list: a growable array of values. Slots past the count always hold the number 0.
#include <cstdint>

#include "runner/core/ds/ds_container.h"

class CDS_List : public CDS_Nestable {
public:
    CDS_List() : CDS_Nestable(DS_KIND_LIST) {}
    ~CDS_List() override;

    void GCMarkValues() const override;

    // Appends; grows by an eighth of the capacity, at least 16 slots.
    void Add(const RValue* value);
    // Nothing unless 0 <= index <= count; index == count appends.
    void Insert(int32_t index, const RValue* value);
    // Nothing outside 0..count-1.
    void Delete(int32_t index);
    // Raises outside 0..count-1.
    void Replace(int32_t index, const RValue* value);
    // Extends the count to index + 1 when needed (new slots hold 0). previous (may be null)
    // receives a copy of the old value. Returns previous; null after an index error.
    RValue* Set(int32_t index, const RValue* value, RValue* previous);
    // The slot, or null outside 0..count-1.
    RValue* GetItem(int32_t index) const;
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    int32_t Capacity() const { return m_capacity; }
    // First index equal (within compare.dsEpsilon) to value, or -1.
    int32_t FindIndex(const RValue* value) const;
    // Destroys the structures marked elements own, releases every element, zeroes their slots
    // (the storage is kept) and detaches the proxy. Takes DsMutex.
    void Clear();
    // The source's count, capacity and slots (marks included); null clears. Old marked elements
    // are released, not destroyed. Copying a list onto itself changes nothing.
    void Copy(const CDS_List* source);
    void Sort(bool ascending);
    void Shuffle();

    // Text form (ds_text.h): out receives a new manager block.
    void WriteToString(char** out) const;
    // False, leaving the container unchanged, for a header of another structure or a text the
    // reader refuses. legacy selects the legacy value records.
    bool ReadFromString(const char* text, bool legacy);

private:
    void EnsureCapacity(int32_t capacity);
    void ReleaseElements();
    // Destroys the structures marked elements own and releases every element; the slots keep
    // their stale bits and the count stays. Takes DsMutex.
    void DestroyElements();

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_allocated = 0;  // slots of m_items, at least m_capacity
    RValue* m_items = nullptr;
};
