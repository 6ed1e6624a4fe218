#pragma once
// Small helpers shared by the operator files.
#include <cstdint>

#include "runner/core/rvalue.h"

namespace rvalue_ops {
// a becomes the number d (a counted payload is released; flags kept).
inline void SetNumber(RValue* a, double d) {
    RValue_Destroy(a);
    a->real = d;
    a->kind = KIND_NUMBER;
}
inline void SetInt64(RValue* a, int64_t n) {
    a->i64 = n;
    a->kind = KIND_INT64;
}
// Two's-complement wrap-around without signed overflow.
inline int32_t Wrap32(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n))); }
inline int64_t Add64(int64_t x, int64_t y) { return static_cast<int64_t>(static_cast<uint64_t>(x) + static_cast<uint64_t>(y)); }
inline int64_t Sub64(int64_t x, int64_t y) { return static_cast<int64_t>(static_cast<uint64_t>(x) - static_cast<uint64_t>(y)); }
inline int64_t Mul64(int64_t x, int64_t y) { return static_cast<int64_t>(static_cast<uint64_t>(x) * static_cast<uint64_t>(y)); }
// A number value holding d.
inline RValue NumberValue(double d) {
    RValue v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}
}  // namespace rvalue_ops
