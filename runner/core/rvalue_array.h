#pragma once
// Script arrays: copy-on-write vectors of RValue decided by owner tokens. Storage belongs to the
// collector's handle (GCArrayThing); a reference count reaching 0 frees nothing.
#include <climits>
#include <cstdint>

#include "runner/core/core_state.h"
#include "runner/core/rvalue.h"

class GCArrayThing;

// Flags bit 0: the array may not be written.
constexpr uint8_t ARRAY_FLAG_IMMUTABLE = 1;
// The array index that means the variable itself rather than an element.
constexpr int32_t ARRAY_INDEX_WHOLE = INT32_MIN;

struct RValueArray {
    GCArrayThing* handle;  // the collector's object for this array (it holds the elements' references)
    RValue* elements;      // length values, null for an empty array
    uint64_t owner;        // token of the frame that may write in place; 0 = not yet owned
    int32_t refCount;      // kept only while arrays.refCounting is on
    uint8_t flags;         // ARRAY_FLAG_* bits
    int32_t length;        // entries of elements

    // A new empty array with its handle: count 1 (0 while counting is off), owner 0.
    static RValueArray* Create();
    // 0 when the records hold equal elements (nested arrays element-wise, others by the compare
    // with the math epsilon), else non-zero (first the difference of the lengths).
    static int CompareContents(const RValueArray* a, const RValueArray* b);
};

// Reference counting, the current owner token, the last index error and the element's handle
// are g_Core.arrays (runner/core/core_values.h).
// The token that stands for an object (its address; null gives 0).
inline uint64_t Array_OwnerToken(const QBObjectBase* object) { return reinterpret_cast<uintptr_t>(object); }

// The current owner token set to token for the scope, restored on exit and while an engine
// exception unwinds.
class ArrayOwnerScope {
public:
    explicit ArrayOwnerScope(uint64_t token) : m_saved(g_Core.arrays.owner) { g_Core.arrays.owner = token; }
    ~ArrayOwnerScope() { g_Core.arrays.owner = m_saved; }
    ArrayOwnerScope(const ArrayOwnerScope&) = delete;
    ArrayOwnerScope& operator=(const ArrayOwnerScope&) = delete;

private:
    uint64_t m_saved;  // the token put back on exit
};

// Element i of a writable array held by v (v becomes an array if it is not); null for i < 0.
RValue* RValue_ArrayMakeWritable(RValue* v, int32_t i);
// As RValue_ArrayMakeWritable, then pushes the array's handle as GC context (caller pops).
RValue* RValue_ArrayElementForWrite(RValue* v, int32_t i);
// Element i for reading; raises and gives null (out of range) or v itself (not an array).
RValue* RValue_ArrayElement(RValue* v, int32_t i);
// Element i when v is an array and i is in range, else null ("ARRAY argument is unset" for unset).
RValue* Array_GetElementIfInRange(RValue* v, int32_t i);
// Reads (or, in write mode, reaches) element i or the whole value; false after an index error.
bool RValue_AccessArrayElement(RValue* result, RValue* v, QBObjectBase* self, int32_t i, bool write, bool grow);
// Its two fixed uses by name: a plain read, and reaching an element to write it (growing the array).
inline bool RValue_ReadArrayElement(RValue* result, RValue* v, QBObjectBase* self, int32_t i) {
    return RValue_AccessArrayElement(result, v, self, i, false, false);
}
inline bool RValue_ReachArrayElementForWrite(RValue* result, RValue* v, QBObjectBase* self, int32_t i) {
    return RValue_AccessArrayElement(result, v, self, i, true, true);
}
// Whole-value read of a slot that may hold a property object.
void RValue_AccessArrayPropertyGet(RValue* result, RValue* v, QBObjectBase* self, int32_t i);
// Stores source at index i of target's array (ARRAY_INDEX_WHOLE assigns the whole value);
// returns the array's length.
int32_t RValue_SetArrayElement(RValue* target, const RValue* source, QBObjectBase* self, int32_t i);
// Stores into an array the caller already made writable; returns the array's length.
int32_t RValue_ArrayStoreAt(RValue* target, const RValue* source, QBObjectBase* self, int32_t i);
// Stores source into slot, through the set routine when the slot holds a property object.
void RValue_StoreWithSetter(RValue* slot, const RValue* source, QBObjectBase* self, int32_t i);
// True when v holds a property object (object kind 4).
bool RValue_HoldsProperty(const RValue* v);
