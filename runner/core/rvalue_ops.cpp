/*
 * Carries out +=, -= and *= in place on the left operand, whose kind selects the arithmetic and
 * may change with the result. Integers stay integers among themselves, widening to int64 where
 * needed, and become a number once a number takes part. Adding two strings joins them and
 * multiplying a numeric value by a string repeats it; both check the length, fill a new block and
 * hand it to TakeNewText. Operands without a rule are reported with their text and kind.
 */
#include "runner/core/rvalue_ops.h"

#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_ops_internal.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"

using namespace rvalue_ops;

namespace {
// Longest text a string record can describe (its length has 31 bits).
constexpr uint64_t kMaxStringLength = 0x7FFFFFFF;

// A new string record over a manager block of length + 1 bytes holding text, taken by a.
void TakeNewText(RValue* a, char* block, uint64_t length) {
    block[length] = '\0';
    // The previous value is set aside and destroyed last, so a already holds the new record when
    // the old one is released.
    RValue old = *a;
    a->str = RValueString_New(block, static_cast<uint32_t>(length));
    a->kind = KIND_STRING;
    RValue_Destroy(&old);
}

// True means the error was raised and the caller must stop before allocating. Lengths stay within
// 31 bits, so neither a sum nor a product of two such values can overflow the 64-bit argument.
bool RefuseLongText(uint64_t length) {
    if (length <= kMaxStringLength) return false;
    Error_Raise("string too long (%llu bytes)", static_cast<unsigned long long>(length));
    return true;
}

// Adds or subtracts (sign +1 or -1) b to a numeric a; false when a's kind takes no arithmetic.
bool AddNumeric(RValue* a, const RValue* b, int sign) {
    uint32_t kb = RValue_Kind(b);
    switch (RValue_Kind(a)) {
    case KIND_INT32:
        // A number partner turns the int32 into a number: 3 += 0.5 leaves 3.5.
        if (kb == KIND_NUMBER) SetNumber(a, a->i32 + sign * b->real);
        else if (kb == KIND_INT64) SetInt64(a, sign > 0 ? Add64(b->i64, a->i32) : Sub64(a->i32, b->i64));
        else {
            // Other partners, bools and strings included, are converted to int32. The sum is
            // formed in 64 bits, where it cannot overflow, before Wrap32 narrows it.
            int32_t n = RValue_ToInt32(b);
            a->i32 = Wrap32(sign > 0 ? int64_t(a->i32) + n : int64_t(a->i32) - n);
        }
        return true;
    case KIND_INT64:
        if (kb == KIND_NUMBER) SetNumber(a, static_cast<double>(a->i64) + sign * b->real);
        else {
            int64_t n = RValue_ToInt64(b);
            a->i64 = sign > 0 ? Add64(a->i64, n) : Sub64(a->i64, n);
        }
        return true;
    case KIND_BOOL:
    case KIND_NUMBER: {
        double x = kb == KIND_NUMBER ? b->real : RValue_ToReal(b);
        // A bool on the left becomes a number too, so true += true leaves 2.
        SetNumber(a, a->real + sign * x);
        return true;
    }
    default:
        return false;
    }
}
}  // namespace

void RValue_AddAssign(RValue* a, const RValue* b) {
    if (RValue_Kind(a) == KIND_STRING) {
        // Just string with string is joined; any other partner raises and leaves a as it was.
        if (RValue_Kind(b) == KIND_STRING) RValue_ConcatAssign(a, b);
        else Error_Raise("unable to add a number to string");
        return;
    }
    if (!AddNumeric(a, b, 1)) RValue_ReportBadOperands("+=", a, b);
}

void RValue_SubAssign(RValue* a, const RValue* b) {
    if (RValue_Kind(a) == KIND_STRING) {
        // Unlike +=, subtraction parses a string on the left: "10" -= 3 leaves the number 7.
        double x = RValue_ToReal(a);
        double y = RValue_Kind(b) == KIND_NUMBER ? b->real : RValue_ToReal(b);
        SetNumber(a, x - y);
        return;
    }
    if (!AddNumeric(a, b, -1)) RValue_ReportBadOperands("-=", a, b);
}

void RValue_AddAssignInt(RValue* a, int32_t n) {
    switch (a->kind) {
    case KIND_STRING:
        Error_Raise("unable to add a number to string");
        return;
    case KIND_INT32:
        a->i32 = Wrap32(int64_t(a->i32) + n);
        return;
    case KIND_INT64:
        a->i64 = Add64(a->i64, n);
        return;
    case KIND_BOOL:
    case KIND_NUMBER:
        SetNumber(a, a->real + n);
        return;
    default: {
        // Boxed solely so that the report can print the right operand.
        RValue shown = NumberValue(n);
        RValue_ReportBadOperands("+=", a, &shown);
    }
    }
}

void RValue_AddAssignReal(RValue* a, double x) {
    switch (a->kind) {
    case KIND_STRING:
        Error_Raise("unable to add a number to string");
        return;
    case KIND_INT32:
        // The result is a number even when it is whole: int32 2 plus 1.0 gives the number 3.
        SetNumber(a, a->i32 + x);
        return;
    case KIND_INT64:
        SetNumber(a, static_cast<double>(a->i64) + x);
        return;
    case KIND_BOOL:
    case KIND_NUMBER:
        SetNumber(a, a->real + x);
        return;
    default: {
        RValue shown = NumberValue(x);
        RValue_ReportBadOperands("+=", a, &shown);
    }
    }
}

void RValue_MulAssign(RValue* a, const RValue* b) {
    uint32_t kb = RValue_Kind(b);
    // The count must be on the left: 3 *= "ab" gives "ababab", while a string on the left reaches
    // the bad-operand report.
    if ((a->kind == KIND_NUMBER || a->kind == KIND_INT32 || a->kind == KIND_INT64 || a->kind == KIND_BOOL) &&
        kb == KIND_STRING) {
        RValue_RepeatString(a, b);
        return;
    }
    switch (RValue_Kind(a)) {
    case KIND_BOOL:
    case KIND_NUMBER:
        SetNumber(a, a->real * (kb == KIND_NUMBER ? b->real : RValue_ToReal(b)));
        return;
    case KIND_INT32:
        if (kb == KIND_INT32) a->i32 = Wrap32(int64_t(a->i32) * b->i32);
        else if (kb == KIND_INT64) SetInt64(a, Mul64(a->i32, b->i64));
        else SetNumber(a, a->i32 * RValue_ToReal(b));
        return;
    case KIND_INT64:
        if (kb == KIND_INT32) a->i64 = Mul64(a->i64, b->i32);
        else if (kb == KIND_INT64) a->i64 = Mul64(a->i64, b->i64);
        else SetNumber(a, static_cast<double>(a->i64) * RValue_ToReal(b));
        return;
    default:
        RValue_ReportBadOperands("*=", a, b);
    }
}

void RValue_ConcatAssign(RValue* a, const RValue* b) {
    // Both values must already be strings, since str is read without a kind check. A null record
    // or text counts as length 0. Both texts are copied before a changes, so a and b may be the
    // same value.
    const RValueString* sa = a->str;
    const RValueString* sb = b->str;
    uint64_t la = sa && sa->text ? RValueString_Length(sa) : 0;
    uint64_t lb = sb && sb->text ? RValueString_Length(sb) : 0;
    if (RefuseLongText(la + lb)) return;
    auto* block = static_cast<char*>(VH_ALLOC_NOCLEAR(la + lb + 1));
    if (la) std::memcpy(block, sa->text, la);
    if (lb) std::memcpy(block + la, sb->text, lb);
    TakeNewText(a, block, la + lb);
}

void RValue_RepeatString(RValue* a, const RValue* b) {
    int32_t n = RValue_ToInt32(a);
    const RValueString* s = RValue_Kind(b) == KIND_STRING ? b->str : nullptr;
    uint64_t len = s && s->text ? RValueString_Length(s) : 0;
    // Zero and negative counts give a string of length 0 rather than an error.
    uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    if (RefuseLongText(len * count)) return;
    auto* block = static_cast<char*>(VH_ALLOC_NOCLEAR(len * count + 1));
    // Testing len ends the loop at once for a text of length 0, however large the count, and keeps
    // memcpy from being handed a null text.
    for (uint64_t i = 0; i < count && len; ++i) std::memcpy(block + i * len, s->text, len);
    a->flags = 0;
    TakeNewText(a, block, len * count);
}

void RValue_ReportBadOperands(const char* op, const RValue* a, const RValue* b) {
    // Two separate buffers are needed because both texts must be alive in the same Error_Raise
    // call.
    ValueText left, right;
    left.Append(a);
    right.Append(b);
    Error_Raise("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.Text(), RValue_Kind(a), right.Text(),
                RValue_Kind(b));
}
