/*
 * Builds each three-operand arithmetic form from a copy and the matching in-place operator. The
 * shared template copies a into result, hands result to a small lambda that runs the operator, and
 * returns it. Because result is written before the right operand is read, those two must be
 * different values. A plain number goes either to an operator made for it or into a local number
 * value first.
 */
#include "runner/core/rvalue_ops.h"
#include "runner/core/rvalue_ops_internal.h"

using namespace rvalue_ops;

namespace {
// Copy-constructs result from a and applies op; an exception destroys the half-built result.
template <typename Op>
RValue* Binary(RValue* result, const RValue* a, Op op) {
    // The copy stays outside the try block, so the handler destroys only a result that was fully
    // copied.
    RValue_CopyInit(result, a);
    try {
        op(result);
    } catch (...) {
        RValue_Destroy(result);
        throw;
    }
    return result;
}
}  // namespace

RValue* RValue_Add(RValue* r, const RValue* a, const RValue* b) {
    return Binary(r, a, [b](RValue* v) { RValue_AddAssign(v, b); });
}
RValue* RValue_AddInt(RValue* r, const RValue* a, int32_t n) {
    return Binary(r, a, [n](RValue* v) { RValue_AddAssignInt(v, n); });
}
RValue* RValue_AddReal(RValue* r, const RValue* a, float x) {
    return Binary(r, a, [x](RValue* v) { RValue_AddAssignReal(v, static_cast<double>(x)); });
}
RValue* RValue_Sub(RValue* r, const RValue* a, const RValue* b) {
    return Binary(r, a, [b](RValue* v) { RValue_SubAssign(v, b); });
}
RValue* RValue_SubInt(RValue* r, const RValue* a, int32_t n) {
    // The right operand becomes a number value, not an int32 one; a double holds each int32
    // exactly.
    RValue b = NumberValue(n);
    return Binary(r, a, [&b](RValue* v) { RValue_SubAssign(v, &b); });
}
RValue* RValue_SubReal(RValue* r, const RValue* a, double x) {
    RValue b = NumberValue(x);
    return Binary(r, a, [&b](RValue* v) { RValue_SubAssign(v, &b); });
}
RValue* RValue_Mul(RValue* r, const RValue* a, const RValue* b) {
    return Binary(r, a, [b](RValue* v) { RValue_MulAssign(v, b); });
}
RValue* RValue_MulReal(RValue* r, const RValue* a, double x) {
    RValue b = NumberValue(x);
    return Binary(r, a, [&b](RValue* v) { RValue_MulAssign(v, &b); });
}
RValue* RValue_DivReal(RValue* r, const RValue* a, double x) {
    RValue b = NumberValue(x);
    return Binary(r, a, [&b](RValue* v) { RValue_DivAssign(v, &b); });
}
