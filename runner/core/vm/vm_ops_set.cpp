// set: compares the two top items and pushes a 4-byte bool. Numbers compare by their difference
// against the comparison epsilon; a string meets a number parsed as that number's kind.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/core/number_text.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

namespace {

// The values match the test field in bits 8-11 of the instruction, so their order and the start at
// 1 must stay.
enum Test { LT = 1, LE, EQ, NE, GE, GT };
// One set of classes for both sources, the slot types of the instruction and the kinds inside an
// RValue, so the comparison is chosen without caring where an operand came from.
enum Class { Double, Float, Int, Long, Bool, String, Pointer, Undefined, Malformed };

// One operand, copied off the stack. The class says which payload field is valid, while declared
// remembers the slot type for the release. For slots that are not full values, kind stays 0 and
// raw stays empty.
struct Side {
    uint32_t declared = 0;
    Class cls = Double;
    double d = 0;
    int64_t l = 0;  // Int, Long and Bool as an int64
    RValueString* s = nullptr;
    const void* p = nullptr;
    uint32_t payload32 = 0;
    uint32_t kind = 0;
    RValue raw{};
};

void Read(const uint8_t* at, uint32_t declared, Side* s) {
    s->declared = declared;
    switch (declared) {
        case VM_DOUBLE: s->cls = Double; s->d = VM_Read<double>(at); return;
        case VM_FLOAT: s->cls = Float; s->d = VM_Read<float>(at); return;
        case VM_INT: s->cls = Int; s->l = VM_Read<int32_t>(at); return;
        // Any nonzero value becomes 1, so a stored 5 and a stored 1 compare as equal.
        case VM_BOOL: s->cls = Bool; s->l = VM_Read<int32_t>(at) != 0; return;
        case VM_LONG: s->cls = Long; s->l = VM_Read<int64_t>(at); return;
        case VM_STRING: s->cls = String; s->s = VM_Read<RValueString*>(at); return;
        default: break;
    }
    // The remaining type is a full RValue. The bytes are copied without adding a reference, so the
    // copy now stands for the stack's own.
    std::memcpy(&s->raw, at, sizeof s->raw);
    const RValue& v = s->raw;
    s->kind = RValue_Kind(&v);
    switch (s->kind) {
        case KIND_NUMBER:
        // A bool inside a value is classed as a double, unlike a VM_BOOL slot. A string compared
        // with it is therefore parsed as a number, not as a bool.
        case KIND_BOOL: s->cls = Double; s->d = v.real; break;
        case KIND_STRING: s->cls = String; s->s = v.str; break;
        case KIND_INT32: s->cls = Int; s->l = v.i32; break;
        // References compare by their low 32 bits, read as a signed integer.
        case KIND_REF: s->cls = Int; s->l = int32_t(uint32_t(uint64_t(v.i64))); break;
        case KIND_INT64: s->cls = Long; s->l = v.i64; break;
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_OBJECT: s->cls = Pointer; s->p = v.ptr; break;
        case KIND_UNDEFINED: s->cls = Undefined; s->payload32 = uint32_t(uint64_t(v.i64)); break;
        default: s->cls = Malformed; break;
    }
}

// Goes by the declared type, not the class: a string inside a value is released through raw, and
// just once, though s points at it too.
void Release(Side& s) {
    if (s.declared == VM_VALUE) RValue_Release(&s.raw);
    else if (s.declared == VM_STRING) VM_ReleaseString(s.s);
}

bool IsNumber(Class c) { return c == Double || c == Int || c == Long || c == Bool; }

// Takes left minus right and allows a tolerance around zero. With an epsilon of 0.00001, a
// difference of 0.000005 satisfies LE, EQ and GE but not LT, NE or GT.
bool FromDifference(double d, int test) {
    const double eps = g_Core.compare.epsilon;
    switch (test) {
        case LT: return d < -eps;
        case LE: return d <= eps;
        case EQ: return d >= -eps && d <= eps;
        case NE: return d < -eps || d > eps;
        case GE: return d >= -eps;
        case GT: return d > eps;
        default: return false;
    }
}

bool Numbers(const Side& l, const Side& r, int test) {
    // When both sides are integers they are subtracted as unsigned 64-bit values, which wraps
    // instead of overflowing: 7 and 9 give -2. Once either side is floating, both become doubles,
    // so 3 against 3.5 gives -0.5.
    const bool integers = l.cls != Double && l.cls != Float && r.cls != Double && r.cls != Float;
    double d = integers ? double(int64_t(uint64_t(l.l) - uint64_t(r.l)))
                        : (l.cls == Double || l.cls == Float ? l.d : double(l.l)) - (r.cls == Double || r.cls == Float ? r.d : double(r.l));
    // Infinities of the same sign subtract to NaN and count as equal. Two NaNs get a difference of
    // twice the epsilon, so with a positive epsilon they test as NE, GE and GT. A NaN against an
    // ordinary number fails every test, NE included.
    if (std::isnan(d)) {
        const double a = l.cls == Double || l.cls == Float ? l.d : 0, b = r.cls == Double || r.cls == Float ? r.d : 0;
        if (std::isinf(a) && std::isinf(b)) d = 0;
        else if (std::isnan(a) && std::isnan(b)) d = 2 * g_Core.compare.epsilon;
        else return false;
    }
    return FromDifference(d, test);
}

// A string meeting a number: parsed as the number's kind. A failed parse makes == false and !=
// true quietly; an ordering test reports it and compares against 0.
bool StringAndNumber(Side str, Side num, bool stringOnLeft, int test) {
    // Both sides arrive by value, so rewriting the class and payload here leaves the caller's
    // copies intact for their release.
    const char* text = RValueString_Text(str.s);
    bool parsed = false;
    if (num.cls == Double || num.cls == Float) {
        parsed = String_ToNumber(text, &str.d);
        str.cls = Double;
    } else if (num.cls == Bool) {
        bool b = false;
        parsed = String_ToBool(text, &b);
        str.l = b;
        str.cls = Bool;
    } else {
        // Int and Long both land here, and the text is parsed at the full 64 bits whichever width
        // the number has.
        parsed = String_ToInt64(text, &str.l);
        str.cls = Long;
    }
    if (!parsed) {
        if (test == EQ) return false;
        if (test == NE) return true;
        Error_Raise("unable to convert string \"%s\" to %s", text,
                    str.cls == Double ? "float" : str.cls == Bool ? "bool" : "int64");
        str.d = 0;
        str.l = 0;
    }
    if (num.cls == Float) num.cls = Double;
    // Puts the operands back in their original order, as the sign of the difference depends on it:
    // "10" against 9 gives 1, while 9 against "10" gives -1.
    return stringOnLeft ? Numbers(str, num, test) : Numbers(num, str, test);
}

bool Strings(const RValueString* a, const RValueString* b, int test) {
    // Equality goes by length and then bytes, with a shortcut for the same string object.
    if (test == EQ || test == NE) {
        bool same = a == b;
        if (!same) {
            const uint32_t n = RValueString_Length(a);
            same = n == RValueString_Length(b) && std::memcmp(RValueString_Text(a), RValueString_Text(b), n) == 0;
        }
        return test == EQ ? same : !same;
    }
    // Ordering is by byte value, not numeric, so "10" sorts before "9".
    const int c = std::strcmp(RValueString_Text(a), RValueString_Text(b));
    return test == LT ? c < 0 : test == LE ? c <= 0 : test == GE ? c >= 0 : c > 0;
}

// Exact comparison without the epsilon, used for addresses and for the payloads of undefined
// values.
template <class T>
bool Ordered(T a, T b, int test) {
    switch (test) {
        case LT: return a < b;
        case LE: return a <= b;
        case EQ: return a == b;
        case NE: return a != b;
        case GE: return a >= b;
        case GT: return a > b;
        default: return false;
    }
}

}  // namespace

uint8_t* VM_DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    // The top item is the right operand and the one below it the left, so a push of a and then b
    // tests a against b.
    const uint32_t rightType = VM_Type1(word), leftType = VM_Type2(word);
    const int32_t rightSize = VM_SlotSize(rightType), leftSize = VM_SlotSize(leftType);
    if (!rightSize || !leftSize) {
        VM_Error(f, "DoSet :: Execution Error");
        return sp;
    }
    if (sp + rightSize + leftSize > f->stackStart) {
        VM_StackUnderflow(f);
        return sp;
    }
    // Bits 8-11 of the word: 0x0300 gives 3, which is EQ.
    const int test = int((word >> 8) & 15);
    Side right, left;
    Read(sp, rightType, &right);
    Read(sp + rightSize, leftType, &left);
    // The result takes the last 4 bytes of the two operands. Two 16-byte values put it at sp + 28,
    // which is where a 4-byte push would land once both were popped.
    uint8_t* slot = sp + rightSize + leftSize - 4;
    bool result = false;
    const bool ordering = test == LT || test == LE || test == GE || test == GT;
    const bool leftArray = left.kind == KIND_ARRAY && left.declared == VM_VALUE;
    const bool rightArray = right.kind == KIND_ARRAY && right.declared == VM_VALUE;
    if (right.cls == Malformed) {
        VM_Error(f, "DoSet :1: Malformed variable");
    } else if (left.cls == Malformed) {
        VM_Error(f, "DoSet :2: Malformed variable");
    } else if (ordering && ((leftArray && !rightArray && right.cls != Undefined) ||
                            (rightArray && !leftArray && left.cls != Undefined))) {
        // Ordering an array against something that is neither an array nor undefined is an error.
        // EQ and NE are allowed and fall to the later branches.
        VM_Error(f, "illegal array use");
    } else if (IsNumber(left.cls) && IsNumber(right.cls)) {
        result = Numbers(left, right, test);
    } else if (left.cls == String && right.cls == String) {
        result = Strings(left.s, right.s, test);
    } else if (left.cls == String && (IsNumber(right.cls) || right.cls == Float)) {
        result = StringAndNumber(left, right, true, test);
    } else if (right.cls == String && (IsNumber(left.cls) || left.cls == Float)) {
        result = StringAndNumber(right, left, false, test);
    } else if (left.cls == Pointer && right.cls == Pointer) {
        // Arrays, pointers and objects compare by address, so two separate arrays with equal
        // contents are not equal.
        result = Ordered(reinterpret_cast<uintptr_t>(left.p), reinterpret_cast<uintptr_t>(right.p), test);
    } else if (left.cls == Undefined && right.cls == Undefined) {
        // Undefined values compare by the low 32 bits of their payload. SetUndefined writes 0
        // there, so two values it made are equal.
        result = Ordered(left.payload32, right.payload32, test);
    } else {
        // Classes with no common comparison are simply different: NE is true and every other test
        // false.
        result = test == NE;
    }
    // The error branches come through here as well, so both operands are released and a false is
    // pushed. The releases use the copies in Side, not the stack bytes.
    Release(right);
    Release(left);
    VM_Write(slot, int32_t(result ? 1 : 0));
    return slot;
}
