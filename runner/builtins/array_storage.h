#pragma once
// Element storage of script arrays as the array built-ins change it: every change of length goes
// through the memory manager (new tails read as the number 0) and keeps reference counts balanced.
#include <cstdint>
#include <vector>

#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"

// n below 0 counts as 0. Shrinking releases the elements from n on; growing adds numbers 0.
void Array_Resize(RValueArray* array, int32_t n);

// result (released first) becomes a new empty array owned by the current owner token.
RValueArray* Array_NewResult(RValue* result);
// A value naming the record without holding a reference (for the store routines).
RValue Array_ValueOf(RValueArray* array);
// Stores a copy of value at index (growing as needed) without any copy-on-write.
void Array_StoreCopy(RValueArray* array, const RValue* value, int32_t index);
// Copies of the values at [0, count) into a new result array, grown once.
void Array_FillResult(RValue* result, const RValue* values, int32_t count);

// Opens count zeroed slots at index (index <= length); later elements move up.
void Array_OpenGap(RValueArray* array, int32_t index, int32_t count);
// Releases elements [first, first + count), moves later ones down and shrinks the block.
void Array_RemoveBlock(RValueArray* array, int32_t first, int32_t count);

// Swaps two elements' storage; reference counts are untouched.
inline void Array_SwapElements(RValueArray* array, int32_t i, int32_t j) {
    RValue t = array->elements[i];
    array->elements[i] = array->elements[j];
    array->elements[j] = t;
}


// Values held with their own references, released with the list (also while an error unwinds).
class ArrayValueList {
public:
    ArrayValueList() = default;
    ArrayValueList(const ArrayValueList&) = delete;
    ArrayValueList& operator=(const ArrayValueList&) = delete;
    ~ArrayValueList() { Clear(); }

    void Reserve(size_t n) { m_values.reserve(n); }
    // Appends a copy of v with its own reference.
    void Add(const RValue* v);
    void Clear() noexcept;
    RValue* Data() { return m_values.data(); }
    int32_t Size() const { return static_cast<int32_t>(m_values.size()); }
    RValue& operator[](int32_t i) { return m_values[size_t(i)]; }

private:
    std::vector<RValue> m_values;
};
