// and, or, xor, shl and shr. Doubles take part as their int64 truncation and make the result a
// double; two bools combine logically.
#include <cstdint>

#include "runner/core/vm/vm_binary.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"

namespace {

// The top bit of the word's 16-bit immediate; Shift looks at it for right shifts only.
constexpr uint32_t kShrMaskBit = 0x8000;

// Bools are left out, so Logic has to deal with them before this test and Shift refuses them.
bool IsNumber(uint32_t t) { return t == VM_DOUBLE || t == VM_INT || t == VM_LONG; }

void SetDouble(VMResult* o, double d) {
    o->type = VM_DOUBLE;
    o->d = d;
}

// op: '&', '|' or '^'.
bool Logic(char op, const VMOperand& l, const VMOperand& r, VMResult* o) {
    // Works in 64 bits for every width; the int case casts back, which keeps the low 32 bits.
    auto apply = [op](uint64_t a, uint64_t b) { return op == '&' ? a & b : op == '|' ? a | b : a ^ b; };
    if (l.type == VM_BOOL && r.type == VM_BOOL) {
        // Any nonzero payload counts as true and the result is stored as 0 or 1, so payloads 2 and
        // 1 combine to true under and, where a bitwise and would give 0.
        const bool a = l.i != 0, b = r.i != 0;
        o->type = VM_BOOL;
        o->i = op == '&' ? (a && b) : op == '|' ? (a || b) : (a != b);
        return true;
    }
    // A bool pairs only with a double here, on either side; with an int or a long the pair is
    // refused. Xor skips this branch, so the number test below refuses its mixed bool pairs.
    if (op != '^' && (l.type == VM_BOOL || r.type == VM_BOOL)) {
        const VMOperand& b = l.type == VM_BOOL ? l : r;
        const VMOperand& d = l.type == VM_BOOL ? r : l;
        if (d.type != VM_DOUBLE) return false;
        const int64_t n = d.AsInt64();
        // With true stored as 1, 6.0 and true gives 0.0, while 6.0 or true gives 7.0. And uses the
        // stored payload, whereas or sets the low bit only for a payload of exactly 1.
        SetDouble(o, double(op == '&' ? n & int64_t(b.i) : n | int64_t(b.i == 1 ? 1 : 0)));
        return true;
    }
    if (!IsNumber(l.type) || !IsNumber(r.type)) return false;
    if (l.type == VM_DOUBLE || r.type == VM_DOUBLE) {
        // Fractions are dropped before combining: 6.7 and 3 gives 2.0. Results beyond 53 bits are
        // rounded when turned back into a double.
        SetDouble(o, double(int64_t(apply(uint64_t(l.AsInt64()), uint64_t(r.AsInt64())))));
    } else if (l.type == VM_INT && r.type == VM_INT) {
        o->type = VM_INT;
        o->i = int32_t(uint32_t(apply(uint32_t(l.i), uint32_t(r.i))));
    } else {
        o->type = VM_LONG;
        o->l = int64_t(apply(uint64_t(l.AsInt64()), uint64_t(r.AsInt64())));
    }
    return true;
}

// Shifts: the count is taken modulo the width; shr is arithmetic and, with bit 15 of the word,
// drops the sign bit afterwards.
bool Shift(bool left, uint32_t word, const VMOperand& l, const VMOperand& r, VMResult* o) {
    if (!IsNumber(l.type) || !IsNumber(r.type)) return false;
    const bool mask = !left && (word & kShrMaskBit);
    const bool asDouble = l.type == VM_DOUBLE || r.type == VM_DOUBLE;
    // The left side decides the width: an int shifted by an int or a double stays in 32 bits. An
    // int shifted by a long goes to the 64-bit path below and gives a long.
    if (l.type == VM_INT && (r.type == VM_INT || r.type == VM_DOUBLE)) {
        // Masking keeps the count within 0 to 31, as a shift by the full width or more is
        // undefined: 33 shifts by 1 and -1 by 31.
        const uint32_t count = uint32_t(r.AsInt64()) & 31;
        // The left shift goes through unsigned so that bits pushed past the top simply drop out.
        // The right shift copies the sign: -8 by 1 gives -4.
        int32_t v = left ? int32_t(uint32_t(l.i) << count) : (l.i >> count);
        // Clearing happens after the shift, so only bit 31 goes: -8 by 1 gives 2147483644, not the
        // logical shift's result for larger counts.
        if (mask) v &= 0x7FFFFFFF;
        if (!asDouble) {
            o->type = VM_INT;
            o->i = v;
        } else {
            // With a double count the right shift's bits are read as unsigned: int -8 by 1.0 gives
            // 4294967292.0, where an int count gives -4. Left shifts stay signed.
            SetDouble(o, left ? double(v) : double(uint32_t(v)));
        }
        return true;
    }
    // Here the count wraps at 64, so 65 shifts by 1.
    const uint32_t count = uint32_t(r.AsInt64()) & 63;
    const int64_t a = l.AsInt64();
    int64_t v = left ? int64_t(uint64_t(a) << count) : (a >> count);
    if (mask) v &= INT64_MAX;
    if (!asDouble) {
        o->type = VM_LONG;
        o->l = v;
    } else {
        // A masked value has no sign bit, so the signed reading is exact about its sign. An
        // unmasked right shift is read as unsigned: -8.0 by 1 gives about 1.8e19.
        SetDouble(o, left || mask ? double(v) : double(uint64_t(v)));
    }
    return true;
}

bool And(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) { return Logic('&', l, r, o); }
bool Or(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) { return Logic('|', l, r, o); }
bool Xor(uint32_t, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) { return Logic('^', l, r, o); }
bool Shl(uint32_t w, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) { return Shift(true, w, l, r, o); }
// Passes the word on because Shift reads the mask bit from it; the logical operations have no use
// for theirs.
bool Shr(uint32_t w, const VMOperand& l, const VMOperand& r, VMResult* o, VMExecFrame*) { return Shift(false, w, l, r, o); }

// The argument must be a string literal, since the message is formed by joining adjacent literals
// at compile time.
#define VM_STRING_ERROR(op) op " :: Execution Engine - Cannot operate on string type"
constexpr VMBinaryOp kAnd{"DoAnd :1: ", "DoAnd :2: ", "DoAnd :: Execution Error", VM_STRING_ERROR("DoAnd"), nullptr, false, false, And};
constexpr VMBinaryOp kOr{"DoOr :1: ", "DoOr :2: ", "DoOr :: Execution Error", VM_STRING_ERROR("DoOr"), nullptr, false, false, Or};
constexpr VMBinaryOp kXor{"DoXor :1: ", "DoXor :2: ", "DoXor :: Execution Error", VM_STRING_ERROR("DoXor"), nullptr, false, false, Xor};
constexpr VMBinaryOp kShl{"DoShl :: ", "DoShl :2: ", "DoShl :: Execution Error", VM_STRING_ERROR("DoShl"), nullptr, false, false, Shl};
constexpr VMBinaryOp kShr{"DoShr :1: ", "DoShr :2: ", "DoShr :: Execution Error", VM_STRING_ERROR("DoShr"), nullptr, false, false, Shr};
#undef VM_STRING_ERROR

}  // namespace

// Each entry hands its descriptor to the shared binary runner, so operand fetching and error
// reporting are not repeated here.
uint8_t* VM_DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kAnd); }
uint8_t* VM_DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kOr); }
uint8_t* VM_DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kXor); }
uint8_t* VM_DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kShl); }
uint8_t* VM_DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMExecFrame* f) { return VM_RunBinary(w, sp, f, kShr); }
