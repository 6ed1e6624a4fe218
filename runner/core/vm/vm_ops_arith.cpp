// add, sub, mul, div, rem (integer quotient) and mod (remainder). Integers wrap in their width;
// the most negative integer divided by -1 gives itself (quotient) and 0 (remainder) instead of
// trapping.
#include <cmath>
#include <cstdint>
#include <string>

#include "runner/core/number_text.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/vm/vm_binary.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"

namespace {

// Bools, values and strings are not numbers here, so the operations that test with this refuse
// them by returning false.
bool IsNumber(uint32_t t) { return t == VM_DOUBLE || t == VM_INT || t == VM_LONG; }

// The numeric pair's width: double when either side is, int32 for two ints, else int64.
enum class Width { Double, Int32, Int64 };
// Expects two types that passed IsNumber; anything else would land in Int64. An int with a long
// gives Int64, while a long with a double gives Double and can lose precision beyond 53 bits.
Width WidthOf(const VMOperand& l, const VMOperand& r) {
    if (l.type == VM_DOUBLE || r.type == VM_DOUBLE) return Width::Double;
    if (l.type == VM_INT && r.type == VM_INT) return Width::Int32;
    return Width::Int64;
}

// The type tag and its matching field are set together, since the tag tells which field holds the
// result.
void SetDouble(VMResult* o, double d) {
    o->type = VM_DOUBLE;
    o->d = d;
}
void SetInt(VMResult* o, int32_t i) {
    o->type = VM_INT;
    o->i = i;
}
void SetLong(VMResult* o, int64_t l) {
    o->type = VM_LONG;
    o->l = l;
}

// The divisor must not be 0; callers test that first. For -1 the negation is done unsigned:
// -2147483648 becomes 0x80000000 again, where the plain division would overflow.
int32_t Quot32(int32_t a, int32_t b) { return b == -1 ? int32_t(0u - uint32_t(a)) : a / b; }
int64_t Quot64(int64_t a, int64_t b) { return b == -1 ? int64_t(0ull - uint64_t(a)) : a / b; }
// Every integer leaves 0 when divided by -1, so the shortcut changes no result and avoids the
// overflowing case. Otherwise the sign follows the dividend: -7 and 3 give -1.
int32_t Rem32(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
int64_t Rem64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// add, sub and mul of numbers; op is '+', '-' or '*'.
bool Numeric(char op, const VMOperand& l, const VMOperand& r, VMResult* o) {
    // On false nothing has been written to the result.
    if (!IsNumber(l.type) || !IsNumber(r.type)) return false;
    switch (WidthOf(l, r)) {
        case Width::Double: {
            const double a = l.AsDouble(), b = r.AsDouble();
            SetDouble(o, op == '+' ? a + b : op == '-' ? a - b : a * b);
            break;
        }
        case Width::Int32: {
            // Unsigned arithmetic makes the wrap defined: 2147483647 + 1 comes out as -2147483648.
            // Signed overflow would be undefined behaviour.
            const uint32_t a = uint32_t(l.i), b = uint32_t(r.i);
            SetInt(o, int32_t(op == '+' ? a + b : op == '-' ? a - b : a * b));
            break;
        }
        case Width::Int64: {
            // An int side is widened first, so int 2147483647 plus long 1 gives 2147483648 without
            // wrapping. The low 64 bits of a product are the same for signed and unsigned factors.
            const uint64_t a = uint64_t(l.AsInt64()), b = uint64_t(r.AsInt64());
            SetLong(o, int64_t(op == '+' ? a + b : op == '-' ? a - b : a * b));
            break;
        }
    }
    return true;
}

int64_t ParseInt64(const char* text) {
    int64_t v = 0;
    // Text that does not convert raises a script error quoting it, unlike the double case of Add,
    // which goes through VM_ParseReal.
    if (!String_ToInt64(text, &v)) Error_Raise("unable to convert string \"%s\" to int64", text);
    return v;
}

// Builds a separate string and leaves both operands as they were; the lengths are passed so that
// neither half is measured again.
RValueString* Concat(const RValueString* a, const RValueString* b) {
    std::string text(RValueString_Text(a), RValueString_Length(a));
    text.append(RValueString_Text(b), RValueString_Length(b));
    return VM_NewString(text.c_str());
}

bool Add(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) {
    // Only a string on the right gets special treatment. With a string on the left and a number on
    // the right, Numeric refuses the pair.
    if (r.type != VM_STRING) return Numeric('+', l, r, o);
    const char* text = RValueString_Text(r.s);
    switch (l.type) {
        case VM_DOUBLE: {
            double parsed = 0;
            VM_ParseReal(text, &parsed);
            // The parsed number loses its fraction before the addition: 1.5 + "2.9" gives 3.5, not
            // 4.4.
            SetDouble(o, l.d + Real_TruncToInt32(parsed));
            return true;
        }
        // The text is parsed in 64 bits and only its low 32 bits are added: 1 + "4294967297" gives
        // 2. The result keeps the left side's width.
        case VM_INT: SetInt(o, int32_t(uint32_t(l.i) + uint32_t(ParseInt64(text)))); return true;
        case VM_LONG: SetLong(o, int64_t(uint64_t(l.l) + uint64_t(ParseInt64(text)))); return true;
        case VM_STRING:
            o->type = VM_STRING;
            o->s = Concat(l.s, r.s);
            return true;
        default: return false;
    }
}

bool Sub(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) { return Numeric('-', l, r, o); }

bool Mul(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) {
    if (r.type != VM_STRING) return Numeric('*', l, r, o);
    // The count must be on the left and be a double or an int; a long count is refused, as is a
    // string on the left.
    if (l.type != VM_DOUBLE && l.type != VM_INT) return false;
    const int64_t n = l.type == VM_DOUBLE ? Real_TruncToInt64(l.d) : l.i;
    std::string text;
    const std::string piece(RValueString_Text(r.s), RValueString_Length(r.s));
    // A count of 2.9 is cut to 2, so "ab" becomes "abab". Zero and negative counts skip the loop
    // and give an empty string.
    for (int64_t k = 0; k < n; ++k) text += piece;
    o->type = VM_STRING;
    o->s = VM_NewString(text.c_str());
    return true;
}

bool Div(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame* f) {
    if (!IsNumber(l.type) || !IsNumber(r.type)) return false;
    const Width w = WidthOf(l, r);
    if (w == Width::Double) {
        // No zero test on this path: floating-point division gives an infinity or NaN, so 1.0 / 0
        // raises no error.
        SetDouble(o, l.AsDouble() / r.AsDouble());
        return true;
    }
    // One 64-bit test serves both integer widths. It must come before Quot32 and Quot64, which
    // divide by whatever they are given.
    if (r.AsInt64() == 0) {
        VM_Error(f, "DoDiv :: Divide by zero");
        return true;
    }
    if (w == Width::Int32) SetInt(o, Quot32(l.i, r.i));
    else SetLong(o, Quot64(l.AsInt64(), r.AsInt64()));
    return true;
}

// An integer quotient even for doubles: both sides are cut to integers before dividing, and the
// operand types then choose the result type. Int 7 by 2.9 divides by 2 and gives 3.0.
bool Rem(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame* f) {
    if (!IsNumber(l.type) || !IsNumber(r.type)) return false;
    const bool leftInt = l.type == VM_INT;
    // The divisor as the integer that divides: truncated in 32 bits for an int dividend.
    const int64_t divisor = r.type != VM_DOUBLE ? r.AsInt64() : leftInt ? Real_TruncToInt32(r.d) : Real_TruncToInt64(r.d);
    // The test is on the truncated divisor, so 0.5 also counts as zero here, though Div accepts
    // it.
    if (divisor == 0) {
        VM_Error(f, "DoRem :: Divide by zero");
        return true;
    }
    // An int by a long must take the 64-bit path: cut to 32 bits, a divisor of 4294967298 would
    // turn into 2. For the types let in here the divisor already fits in 32 bits.
    if (leftInt && r.type != VM_LONG) {
        const int32_t q = Quot32(l.i, int32_t(divisor));
        if (r.type == VM_DOUBLE) SetDouble(o, q);
        else SetInt(o, q);
        return true;
    }
    // A double dividend is truncated here: 7.9 by int 2 gives 3.0, while 7.9 by long 2 gives the
    // int64 3.
    const int64_t q = Quot64(l.AsInt64(), divisor);
    // (d,d), (d,i), (l,d) give a double; (d,l) and the integer pairs an int64.
    if ((l.type == VM_DOUBLE && r.type != VM_LONG) || r.type == VM_DOUBLE) SetDouble(o, double(q));
    else SetLong(o, q);
    return true;
}

bool Mod(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame* f) {
    if (!IsNumber(l.type) || !IsNumber(r.type)) return false;
    // The divisor's own type picks the test, so a double dividend with int 0 is caught too. A
    // double divisor closer to 0 than 1e-10 is treated as zero.
    const bool zero = r.type == VM_DOUBLE ? std::fabs(r.d) < 1e-10 : r.AsInt64() == 0;
    if (zero) {
        VM_Error(f, "DoMod :: Divide by zero");
        return true;
    }
    switch (WidthOf(l, r)) {
        // The remainder takes the dividend's sign and keeps fractions: 5.5 by 2 gives 1.5, -5.5 by
        // 2 gives -1.5.
        case Width::Double: SetDouble(o, std::fmod(l.AsDouble(), r.AsDouble())); break;
        case Width::Int32: SetInt(o, Rem32(l.i, r.i)); break;
        case Width::Int64: SetLong(o, Rem64(l.AsInt64(), r.AsInt64())); break;
    }
    return true;
}

// These initialisers are positional. Many neighbouring fields share a type, so reordering
// VMBinaryOp's fields could swap messages or flags without a compile error. The last entry is the
// function that computes the result.
constexpr VMBinaryOp kAdd{"DoAdd :1: ", "DoAdd :2: ", "DoAdd :: Execution Error", nullptr, nullptr, false, true, Add};
constexpr VMBinaryOp kSub{"DoSub :1: ", "DoSub :2: ", "DoSub:: Execution Error",
                          "DoSub :: Execution Engine - Cannot operate on string type", nullptr, false, false, Sub};
constexpr VMBinaryOp kMul{"", "", "DoMul :: Execution Error", nullptr, nullptr, true, false, Mul};
constexpr VMBinaryOp kDiv{"DoDiv :1: ", "DoDiv :2: ", "DoDiv :: Execution Error",
                          "DoDiv :: Execution Engine - Cannot operate on string type",
                          "DoDiv :1: Execution Engine - Cannot operate on string type", false, false, Div};
constexpr VMBinaryOp kRem{"DoRem :1: ", "DoRem :2: ", "DoRem :: Execution Error",
                          "DoRem :: Execution Engine - Cannot operate on string type",
                          "DoRem :1: Execution Engine - Cannot operate on string type", false, false, Rem};
constexpr VMBinaryOp kMod{"DoMod :1: ", "DoMod :2: ", "DoMod :: Execution Error",
                          "DoMod :: Execution Engine - Cannot operate on string type", nullptr, false, false, Mod};

}  // namespace

// The entry points differ only in the descriptor they pass. The operand pointer is ignored because
// the opcode table lists these instructions as reading nothing after the word.
uint8_t* VM_DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kAdd); }
uint8_t* VM_DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kSub); }
uint8_t* VM_DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kMul); }
uint8_t* VM_DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kDiv); }
uint8_t* VM_DoRem(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kRem); }
uint8_t* VM_DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kMod); }
