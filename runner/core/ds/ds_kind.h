#pragma once
// The six data-structure kinds, their handle types and the containers' shared comparison.
#include <cstdint>

#include "runner/core/rvalue.h"

enum DsKind : int32_t {
    DS_KIND_NONE = 0,
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};
constexpr int DS_KIND_FIRST = DS_KIND_MAP;
constexpr int DS_KIND_LAST = DS_KIND_PRIORITY;

// Nested-structure marks in a stored value's kind word.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// Handle type (high 32 bits of a ref) of kind; 0 for a number outside 1..6.
uint32_t Ds_RefType(int kind);
// "ds_map", "ds_list", ...
const char* Ds_RefTypeName(int kind);

// Stores |x| as the tolerance of every comparison inside the containers (Core_State().compare.dsEpsilon)
// and returns it.
double Ds_SetPrecision(double x);

// RValue_Compare with compare.dsEpsilon in equality mode, never reporting: 0 equal, < 0 a first, > 0
// otherwise, -2 when the pair cannot be compared (unset values included).
int Ds_Compare(const RValue* a, const RValue* b);

// True for the kinds only the collector keeps alive: array, struct or method, accessor.
inline bool Ds_IsCollectedKind(const RValue* v) {
    uint32_t k = RValue_Kind(v);
    return k == KIND_ARRAY || k == KIND_OBJECT || k == KIND_ACCESSOR;
}

// The number 0: what a slot that owns nothing holds.
inline void Ds_SetZero(RValue* v) {
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}

// A container slot's value handed out: the caller gets slot's reference, the slot keeps the
// number 0, and the copy carries no nesting marks.
void Ds_TakeSlot(RValue* slot, RValue* out);
// A copy (new reference) of a slot's value without nesting marks.
void Ds_CopyOut(const RValue* slot, RValue* out);
