/*
 * Divides and takes remainders in place, choosing the arithmetic from the kinds of both operands.
 * Two integers stay in integer arithmetic and are checked for a zero divisor; other accepted pairs
 * go through double. The kind of a picks the switch case, the kind of b picks the branch inside
 * it, and a pairing that breaks out of the switch ends in the operand report. When a divisor is
 * rejected, a keeps its old value.
 */
#include <cmath>
#include <limits>
#include <type_traits>

#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_ops.h"
#include "runner/core/rvalue_ops_internal.h"

using namespace rvalue_ops;

namespace {
// Truncating quotient and remainder that never trap: the most negative value divided by -1
// gives itself with remainder 0. The divisor is non-zero.
template <typename T>
T Quotient(T x, T y) {
    // Negation runs in unsigned arithmetic, where overflow wraps: for int32 x = -2147483648, 0 -
    // 0x80000000 is 0x80000000 again. Other divisors truncate toward zero, so -7 / 2 gives -3.
    return (y == -1) ? static_cast<T>(static_cast<std::make_unsigned_t<T>>(0) - static_cast<std::make_unsigned_t<T>>(x)) : x / y;
}
template <typename T>
T Remainder(T x, T y) {
    return y == -1 ? 0 : x % y;
}

// The right operand as a real, for the number forms.
double RealOf(const RValue* b) { return RValue_Kind(b) == KIND_NUMBER ? b->real : RValue_ToReal(b); }

// Raises for an integer 0 divisor; the left operand is then left as it was.
bool IntDivisorIsZero(int64_t divisor, const char* message) {
    if (divisor != 0) return false;
    Error_RaiseText(message);
    return true;
}

// A zero or NaN real divisor of a remainder.
bool RealDivisorIsZero(double r) {
    // NaN is refused along with 0, so fmod runs only with a divisor that can give a meaningful
    // remainder.
    if (r != 0 && !std::isnan(r)) return false;
    Error_RaiseText("unable to mod by 0");
    return true;
}

bool IsIntegerKind(uint32_t k) { return k == KIND_INT32 || k == KIND_INT64; }
int64_t IntegerOf(const RValue* b) { return RValue_Kind(b) == KIND_INT32 ? b->i32 : b->i64; }
}  // namespace

// Only integer pairs test for zero. A real divisor of 0 follows IEEE rules, so 1.0 / 0.0 stores
// infinity and raises nothing.
void RValue_DivAssign(RValue* a, const RValue* b) {
    uint32_t kb = RValue_Kind(b);
    switch (RValue_Kind(a)) {
    case KIND_BOOL:
    case KIND_NUMBER:
        if (kb == KIND_PTR) break;
        // The quotient is computed before SetNumber releases a, which keeps this correct when a
        // and b are the same value.
        SetNumber(a, a->real / RealOf(b));
        return;
    case KIND_STRING: {
        double x = RValue_ToReal(a);
        SetNumber(a, x / RealOf(b));
        return;
    }
    case KIND_INT32:
        if (kb == KIND_PTR) break;
        if (kb == KIND_INT32) {
            if (!IntDivisorIsZero(b->i32, "divide by zero")) a->i32 = Quotient<int32_t>(a->i32, b->i32);
        } else if (kb == KIND_INT64) {
            // The int32 side is widened before dividing, so -2147483648 / -1 gives 2147483648
            // here, and a changes kind to int64.
            if (!IntDivisorIsZero(b->i64, "divide by zero")) SetInt64(a, Quotient<int64_t>(a->i32, b->i64));
        } else {
            SetNumber(a, a->i32 / RealOf(b));
        }
        return;
    case KIND_INT64:
        if (kb == KIND_PTR) break;
        if (IsIntegerKind(kb)) {
            int64_t y = IntegerOf(b);
            if (!IntDivisorIsZero(y, "divide by zero")) a->i64 = Quotient<int64_t>(a->i64, y);
        } else {
            SetNumber(a, static_cast<double>(a->i64) / RealOf(b));
        }
        return;
    default:
        break;
    }
    RValue_ReportBadOperands("/=", a, b);
}

void RValue_ModAssign(RValue* a, const RValue* b) {
    uint32_t kb = RValue_Kind(b);
    switch (RValue_Kind(a)) {
    case KIND_BOOL:
    case KIND_NUMBER: {
        if (kb == KIND_PTR) break;
        double r = RealOf(b);
        if (!RealDivisorIsZero(r)) SetNumber(a, std::fmod(a->real, r));
        return;
    }
    case KIND_STRING: {
        // The divisor is converted and checked first; the text of a is parsed only once the
        // divisor is accepted.
        double r = RealOf(b);
        if (!RealDivisorIsZero(r)) SetNumber(a, std::fmod(RValue_ToReal(a), r));
        return;
    }
    case KIND_INT32:
        if (kb == KIND_PTR) break;
        if (kb == KIND_INT32) {
            if (!IntDivisorIsZero(b->i32, "unable to mod by 0")) a->i32 = Remainder<int32_t>(a->i32, b->i32);
        } else if (kb == KIND_INT64) {
            if (!IntDivisorIsZero(b->i64, "unable to mod by 0")) SetInt64(a, Remainder<int64_t>(a->i32, b->i64));
        } else {
            // With a = 7 and b = 2.5 the result is the number 2.0, so a stops being an integer.
            double r = RValue_ToReal(b);
            if (!RealDivisorIsZero(r)) SetNumber(a, std::fmod(static_cast<double>(a->i32), r));
        }
        return;
    case KIND_INT64:
        if (kb == KIND_PTR) break;
        if (IsIntegerKind(kb)) {
            int64_t y = IntegerOf(b);
            if (!IntDivisorIsZero(y, "unable to mod by 0")) a->i64 = Remainder<int64_t>(a->i64, y);
        } else {
            double r = RValue_ToReal(b);
            if (!RealDivisorIsZero(r)) SetNumber(a, std::fmod(static_cast<double>(a->i64), r));
        }
        return;
    default:
        break;
    }
    RValue_ReportBadOperands("%=", a, b);
}
