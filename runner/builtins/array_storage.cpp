/*
 * Resizes script arrays, opens and closes gaps in them, and builds result arrays. Elements that
 * are dropped are released before their slots are cut off, because the block itself is moved and
 * reallocated as raw memory. Block size and length are changed together by one helper, while
 * single stores go through the runtime's own array store.
 */
#include "runner/builtins/array_storage.h"

#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/memory_manager.h"
#include "runner/core/core_state.h"

namespace {
void ReleaseToUndefined(RValue* v) {
    RValue_Release(v);
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
}

// Releases nothing: a caller that shrinks the array must already have released the elements beyond
// n.
void SetBlockSize(RValueArray* array, int32_t n) {
    array->elements = static_cast<RValue*>(VH_REALLOC(array->elements, uint64_t(n) * sizeof(RValue)));
    array->length = n;
}
}  // namespace

void Array_Resize(RValueArray* array, int32_t n) {
    if (!array) return;
    if (n < 0) n = 0;
    if (n == array->length) return;
    for (int32_t i = n; i < array->length; ++i) ReleaseToUndefined(&array->elements[i]);
    SetBlockSize(array, n);
}

RValueArray* Array_NewResult(RValue* result) {
    RValue_Release(result);
    RValueArray* a = RValueArray::Create();
    a->owner = Core_State().arrays.owner;
    result->arr = a;
    result->flags = 0;
    result->kind = KIND_ARRAY;
    return a;
}

RValue Array_ValueOf(RValueArray* array) {
    RValue v;
    v.arr = array;
    v.flags = 0;
    v.kind = KIND_ARRAY;
    return v;
}

// The temporary target takes no reference to the record, so it must not be released afterwards.
void Array_StoreCopy(RValueArray* array, const RValue* value, int32_t index) {
    RValue target = Array_ValueOf(array);
    RValue_ArrayStoreAt(&target, value, nullptr, index);
}

void Array_FillResult(RValue* result, const RValue* values, int32_t count) {
    RValueArray* a = Array_NewResult(result);
    // Storing the last index first makes the array reach its full length at once; the remaining
    // stores fill existing slots.
    for (int32_t k = count - 1; k >= 0; --k) Array_StoreCopy(a, &values[k], k);
}

void Array_OpenGap(RValueArray* array, int32_t index, int32_t count) {
    if (count <= 0) return;
    const int32_t oldLength = array->length;
    SetBlockSize(array, oldLength + count);
    if (index < oldLength) {
        std::memmove(&array->elements[index + count], &array->elements[index], size_t(oldLength - index) * sizeof(RValue));
        // The gap still holds the bits of values that moved up. Zeroing it keeps two slots from
        // owning one reference.
        std::memset(static_cast<void*>(&array->elements[index]), 0, size_t(count) * sizeof(RValue));
    }
}

// The block must lie inside the array; the bounds are not checked here.
void Array_RemoveBlock(RValueArray* array, int32_t first, int32_t count) {
    if (count <= 0) return;
    for (int32_t i = first; i < first + count; ++i) ReleaseToUndefined(&array->elements[i]);
    // Length 6, first 1, count 2 gives a tail of 3: elements 3 to 5 move to 1 to 3, and slots 4
    // and 5 are cleared.
    const int32_t tail = array->length - (first + count);
    std::memmove(&array->elements[first], &array->elements[first + count], size_t(tail) * sizeof(RValue));
    std::memset(static_cast<void*>(&array->elements[array->length - count]), 0, size_t(count) * sizeof(RValue));
    SetBlockSize(array, array->length - count);
}

void ArrayValueList::Add(const RValue* v) {
    m_values.push_back(RValue{});
    RValue_CopyInit(&m_values.back(), v);
}

void ArrayValueList::Clear() noexcept {
    for (RValue& v : m_values) RValue_Destroy(&v);
    m_values.clear();
}
