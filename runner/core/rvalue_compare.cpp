/*
 * Compares two script values by walking a ladder of kind pairs in RValue_Compare, where the first
 * rule that fits decides. Numbers and bools compare as doubles within an epsilon, integer kinds
 * exactly, strings by bytes, and a string against a number by parsing the string first. The
 * boolean helpers below pass in the epsilon held in the shared core state and turn the answer into
 * a bool, so Math_SetEpsilon takes effect from the next comparison. They also pick the mode: for
 * misused arrays and unparsable strings, ordering raises where equality just answers "different".
 */
#include "runner/core/rvalue_compare.h"

#include <cmath>
#include <cstring>

#include "runner/core/runtime_errors.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_ops_internal.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/core_state.h"

namespace {
// The bound is inclusive: with eps 0.01 a difference of 0.01 still gives 0, while -0.02 gives -1.
int NumberRule(double d, double eps) {
    if (std::fabs(d) <= eps) return 0;
    return d < 0 ? -1 : 1;  // a NaN difference gives 1
}

template <typename T>
int IntegerRule(T x, T y) {
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool IsNumberOrBool(uint32_t k) { return k == KIND_NUMBER || k == KIND_BOOL; }
bool IsInt32OrRef(uint32_t k) { return k == KIND_INT32 || k == KIND_REF; }
bool IsIntegerKind(uint32_t k) { return IsInt32OrRef(k) || k == KIND_INT64; }
bool IsNumericKind(uint32_t k) { return IsNumberOrBool(k) || IsIntegerKind(k); }
// The partners that undefined, arrays and unset meet by their own rules.
bool IsScalarOrObject(uint32_t k) { return IsNumericKind(k) || k == KIND_OBJECT; }

int32_t Low32(const RValue* v) { return static_cast<int32_t>(v->i64); }

// The integer pair rule: 32-bit between int32/ref (ref against ref whole), 64-bit otherwise.
int CompareIntegers(const RValue* a, uint32_t ka, const RValue* b, uint32_t kb) {
    // Upper halves count just between two refs. A ref with payload 0x100000001 is above a ref
    // holding 1, yet equals an int32 holding 1, because that pair goes by the low halves.
    if (ka == KIND_REF && kb == KIND_REF) return IntegerRule(a->i64, b->i64);
    if (IsInt32OrRef(ka) && IsInt32OrRef(kb)) return IntegerRule(Low32(a), Low32(b));
    // The narrower side is sign-extended from its low 32 bits, so low bits 0xFFFFFFFF match an
    // int64 of -1 whatever the upper half holds.
    int64_t x = ka == KIND_INT64 ? a->i64 : Low32(a);
    int64_t y = kb == KIND_INT64 ? b->i64 : Low32(b);
    return IntegerRule(x, y);
}

// A numeric kind against a number or bool (neither both number/bool).
int CompareMixedNumeric(const RValue* a, uint32_t ka, const RValue* b, uint32_t kb, double eps) {
    // Both sides are rounded to float first, so large neighbours merge: the number 16777217
    // against int32 16777216 gives a difference of 0.
    if (ka == KIND_NUMBER && IsInt32OrRef(kb))
        return NumberRule(static_cast<float>(a->real) - static_cast<float>(Low32(b)), eps);
    if (IsInt32OrRef(ka) && kb == KIND_NUMBER)
        return NumberRule(static_cast<float>(Low32(a)) - static_cast<float>(b->real), eps);
    // The int32 and ref partners have returned above, so the other side is an int64 and its whole
    // payload is read.
    if (ka == KIND_NUMBER) return NumberRule(a->real - static_cast<double>(b->i64), eps);
    if (kb == KIND_NUMBER) return NumberRule(static_cast<double>(a->i64) - b->real, eps);
    // bool against an integer kind: the bool truncated to the integer's width
    if (ka == KIND_BOOL) {
        if (kb == KIND_INT64) return IntegerRule(Real_TruncToInt64(a->real), b->i64);
        return IntegerRule(Real_TruncToInt32(a->real), Low32(b));
    }
    if (ka == KIND_INT64) return IntegerRule(a->i64, Real_TruncToInt64(b->real));
    return IntegerRule(Low32(a), Real_TruncToInt32(b->real));
}

int CompareStrings(const RValueString* x, const RValueString* y) {
    // Settles a shared record, and two null records, without touching any text.
    if (x == y) return 0;
    const char* tx = x ? x->text : nullptr;
    const char* ty = y ? y->text : nullptr;
    if (!tx || !ty) {
        const char* other = tx ? tx : ty;
        return (!other || !*other) ? 0 : 1;  // null equals null and empty; else 1 either way
    }
    int c = std::strcmp(tx, ty);  // unsigned bytes
    // strcmp promises just a sign, so the result is reduced to -1, 0 or 1; a raw -2 would read as
    // COMPARE_UNORDERED.
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

// The string s parsed by the kind of the numeric value n; sign flips when the string is on the right.
int CompareStringWithNumeric(const RValue* s, const RValue* n, uint32_t kn, int sign, double eps, int mode) {
    // The difference is taken as string minus number and sign restores the caller's order. For 5
    // against "7" the sign is -1, so -1 * (7 - 5) = -2 and the answer is -1. A failed parse
    // answers 1 without the sign, which equality reads as different.
    const char* text = RValueString_Text(s->str);
    if (kn == KIND_NUMBER) {
        double d = 0;
        if (!String_ToNumber(text, &d)) {
            if (mode == COMPARE_ORDERING) Error_Raise("unable to convert string \"%s\" to float", text);
            return 1;
        }
        double diff = sign * (d - n->real);
        // Subtracting infinities gives NaN just when their signs agree, so this makes equal
        // infinities compare equal; opposite ones keep an infinite difference and are ordered as
        // usual.
        if (std::isnan(diff) && std::isinf(d) && std::isinf(n->real)) diff = 0;
        return NumberRule(diff, eps);
    }
    if (kn == KIND_BOOL) {
        bool parsed = false;
        if (!String_ToBool(text, &parsed)) {
            if (mode == COMPARE_ORDERING) Error_Raise("unable to convert string \"%s\" to bool", text);
            return 1;
        }
        return sign * IntegerRule<int32_t>(parsed ? 1 : 0, Real_TruncToInt32(n->real));
    }
    int64_t parsed = 0;
    if (!String_ToInt64(text, &parsed)) {
        if (mode == COMPARE_ORDERING) Error_Raise("unable to convert string \"%s\" to int64", text);
        return 1;
    }
    if (kn == KIND_INT64) return sign * IntegerRule(parsed, n->i64);
    return sign * IntegerRule(static_cast<int32_t>(parsed), Low32(n));
}

int CompareArrayWith(const RValue* arr, uint32_t kother, int mode) {
    // An array value with a null record counts as equal to undefined. This pair is answered
    // without raising, even in ordering mode.
    if (kother == KIND_UNDEFINED) return arr->arr ? 1 : 0;
    if (mode == COMPARE_ORDERING) Error_Raise("Illegal array use");
    return 1;
}

int CompareWithEpsilon(const RValue* a, const RValue* b, int mode) {
    return RValue_Compare(a, b, Core_State().compare.epsilon, mode);
}

RValue Number(double d) { return rvalue_ops::NumberValue(d); }
}  // namespace

double Math_GetEpsilon() { return Core_State().compare.epsilon; }

bool Math_SetEpsilon(double x) {
    // Phrased as a negated range so that NaN, which fails both tests, is refused too. Zero is
    // replaced because RValue_Compare marks a NaN operand with 2 * eps, which must exceed eps to
    // mean "different".
    if (!(x >= 0 && x < 1)) return false;
    Core_State().compare.epsilon = x == 0 ? 1e-11 : x;
    return true;
}

int RValue_Compare(const RValue* a, const RValue* b, double eps, int mode) {
    uint32_t ka = RValue_Kind(a), kb = RValue_Kind(b);
    if (IsNumberOrBool(ka) && IsNumberOrBool(kb)) {
        double d = a->real - b->real;
        // Equal infinities subtract to NaN and are made equal here. Any other NaN comes from a NaN
        // operand; 2 * eps lies outside the tolerance, so the answer is 1 and NaN differs even
        // from itself.
        if (std::isnan(d)) d = (std::isinf(a->real) && std::isinf(b->real)) ? 0 : 2 * eps;
        return NumberRule(d, eps);
    }
    if (IsNumericKind(ka) && IsNumericKind(kb)) {
        if (IsIntegerKind(ka) && IsIntegerKind(kb)) return CompareIntegers(a, ka, b, kb);
        return CompareMixedNumeric(a, ka, b, kb, eps);
    }
    if (ka == KIND_STRING && kb == KIND_STRING) return CompareStrings(a->str, b->str);
    if (ka == KIND_STRING && IsNumericKind(kb)) return CompareStringWithNumeric(a, b, kb, 1, eps, mode);
    if (kb == KIND_STRING && IsNumericKind(ka)) return CompareStringWithNumeric(b, a, ka, -1, eps, mode);
    if ((ka == KIND_PTR && kb == KIND_PTR) || (ka == KIND_OBJECT && kb == KIND_OBJECT)) {
        auto x = reinterpret_cast<uintptr_t>(a->ptr), y = reinterpret_cast<uintptr_t>(b->ptr);
        // Addresses are ordered in reverse: a at 0x1000 against b at 0x2000 gives 1.
        return x == y ? 0 : (x < y ? 1 : -1);
    }
    // Identity decides, not contents: two arrays with the same elements in separate records
    // differ. RValueArray::CompareContents is the element-wise test.
    if (ka == KIND_ARRAY && kb == KIND_ARRAY) return (a->arr && a->arr == b->arr) ? 0 : 1;
    if (ka == KIND_ARRAY && (kb == KIND_UNDEFINED || IsScalarOrObject(kb))) return CompareArrayWith(a, kb, mode);
    if (kb == KIND_ARRAY && (ka == KIND_UNDEFINED || IsScalarOrObject(ka))) return CompareArrayWith(b, ka, mode);
    if (ka == KIND_UNDEFINED && kb == KIND_UNDEFINED) return 0;
    if ((ka == KIND_UNDEFINED && IsScalarOrObject(kb)) || (kb == KIND_UNDEFINED && IsScalarOrObject(ka)))
        return COMPARE_UNORDERED;
    // Unlike array misuse, an unset operand raises in equality mode as well.
    bool unsetA = ka == KIND_UNSET, unsetB = kb == KIND_UNSET;
    if ((unsetA && (unsetB || kb == KIND_ARRAY || IsScalarOrObject(kb))) || (unsetB && (ka == KIND_ARRAY || IsScalarOrObject(ka)))) {
        Error_Raise("Cannot compare unset variables");
        return 0;
    }
    // Pairs with no rule, such as a string against undefined or a pointer against a number, land
    // here. The answer is non-zero, so they are unequal.
    return ka == KIND_NUMBER ? -1 : 1;
}

bool RValue_Equals(const RValue* a, const RValue* b) { return CompareWithEpsilon(a, b, COMPARE_EQUALITY) == 0; }
bool RValue_NotEquals(const RValue* a, const RValue* b) { return CompareWithEpsilon(a, b, COMPARE_EQUALITY) != 0; }
bool RValue_EqualsInt(const RValue* a, int32_t n) {
    // The integer is boxed as a number, so an int32 a meets it through the float rule with epsilon
    // rather than the exact integer rule.
    RValue b = Number(n);
    return CompareWithEpsilon(a, &b, COMPARE_EQUALITY) == 0;
}
bool RValue_NotEqualsInt(const RValue* a, int32_t n) {
    RValue b = Number(n);
    return CompareWithEpsilon(a, &b, COMPARE_EQUALITY) != 0;
}
bool RValue_NotEquals2_1(const RValue* a) {
    RValue b = Number(2.1);
    return CompareWithEpsilon(a, &b, COMPARE_EQUALITY) != 0;
}
bool RValue_LessInt(const RValue* a, int32_t n) {
    RValue b = Number(n);
    int r = CompareWithEpsilon(a, &b, COMPARE_ORDERING);
    // COMPARE_UNORDERED is -2 and would pass the r < 0 test, making undefined less than 5, so it
    // is excluded by name.
    return r != COMPARE_UNORDERED && r < 0;
}
bool RValue_LessEqual(const RValue* a, const RValue* b) {
    int r = CompareWithEpsilon(a, b, COMPARE_ORDERING);
    return r != COMPARE_UNORDERED && r <= 0;
}
bool RValue_LessEqualInt(const RValue* a, int32_t n) {
    RValue b = Number(n);
    return RValue_LessEqual(a, &b);
}
// No unordered test is needed here or in RValue_GreaterEqual, since -2 fails both > 0 and >= 0.
bool RValue_Greater(const RValue* a, const RValue* b) { return CompareWithEpsilon(a, b, COMPARE_ORDERING) > 0; }
bool RValue_GreaterInt(const RValue* a, int32_t n) {
    RValue b = Number(n);
    return RValue_Greater(a, &b);
}
bool RValue_GreaterEqual(const RValue* a, const RValue* b) { return CompareWithEpsilon(a, b, COMPARE_ORDERING) >= 0; }
bool RValue_GreaterEqualInt(const RValue* a, int32_t n) {
    RValue b = Number(n);
    return RValue_GreaterEqual(a, &b);
}
bool RValue_GreaterEqualReal(const RValue* a, double x) {
    RValue b = Number(x);
    return RValue_GreaterEqual(a, &b);
}
