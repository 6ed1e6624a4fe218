// neg and not on the top item, in place; a string (slot or value) becomes a real value.
#include <cstdint>

#include "runner/core/number_text.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/vm/vm_binary.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"

namespace {

RValue Real(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

// A string parsed for neg or not; false after the conversion report and the operation's error.
bool Parse(RValueString* s, double* d, VMExecFrame* f, const char* op) {
    if (VM_ParseReal(RValueString_Text(s), d)) return true;
    // When this returns instead of throwing, the false result makes the callers leave undefined in
    // place of a number.
    VM_Error(f, "%s :: Execution Engine - Cannot operate on string type", op);
    return false;
}

// The string slot on top becomes a 16-byte real value of fn(parsed).
template <class Fn>
uint8_t* StringSlot(uint8_t* sp, VMExecFrame* f, const char* op, Fn fn) {
    RValueString* s = VM_Read<RValueString*>(sp);
    double d = 0;
    const bool ok = Parse(s, &d, f, op);
    VM_ReleaseString(s);
    // The 8-byte reference is popped and 16 bytes are pushed, so the stack ends 8 bytes deeper: sp
    // 1000 goes to 1008, then to 992.
    return VM_Push(sp + 8, ok ? Real(fn(d)) : RValue{{0}, 0, KIND_UNDEFINED});
}

// Checks that size bytes lie between sp and the bottom of the evaluation stack: with stackStart at
// 1000 and sp at 992, a 16-byte value fails. The operations need this themselves because they work
// in place: sp does not move past stackStart, so the run loop's own check would not notice.
bool Room(uint8_t* sp, int32_t size, VMExecFrame* f) {
    if (sp + size <= f->stackStart) return true;
    VM_StackUnderflow(f);
    return false;
}

}  // namespace

uint8_t* VM_DoNeg(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    const uint32_t type = VM_Type1(word);
    if (!Room(sp, VM_SlotSize(type), f)) return sp;
    switch (type) {
        case VM_DOUBLE: VM_Write(sp, -VM_Read<double>(sp)); return sp;
        case VM_FLOAT: VM_Write(sp, -VM_Read<float>(sp)); return sp;
        case VM_INT:
        // Negating as unsigned makes the lowest integer wrap to itself, where signed negation
        // would be undefined behaviour.
        case VM_BOOL: VM_Write(sp, int32_t(0u - VM_Read<uint32_t>(sp))); return sp;
        case VM_LONG: VM_Write(sp, int64_t(0ull - VM_Read<uint64_t>(sp))); return sp;
        case VM_STRING: return StringSlot(sp, f, "DoNeg", [](double d) { return -d; });
        case VM_VALUE: break;
        default: VM_Error(f, "DoNeg :: Execution Error"); return sp;
    }
    RValue* v = VM_ValueAt(sp);
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        // Only the payload changes, so a bool of 1.0 becomes -1.0 and keeps its kind.
        case KIND_BOOL: v->real = -v->real; break;
        case KIND_INT32: v->i32 = int32_t(0u - uint32_t(v->i32)); break;
        case KIND_INT64: v->i64 = int64_t(0ull - uint64_t(v->i64)); break;
        case KIND_STRING: {
            double d = 0;
            // The text has to be parsed before the release, which may drop the last reference to
            // it.
            const bool ok = Parse(v->str, &d, f, "DoNeg");
            RValue_Release(v);
            *v = ok ? Real(-d) : RValue{{0}, 0, KIND_UNDEFINED};
            break;
        }
        case KIND_ARRAY: VM_Error(f, "DoNeg :1: illegal array use"); break;
        case KIND_PTR: VM_Error(f, "DoNeg :1: illegal pointer use"); break;
        case KIND_UNDEFINED: VM_Error(f, "DoNeg :1: undefined value"); break;
        case KIND_REF: VM_Error(f, "DoNeg :1: illegal reference use"); break;
        default: VM_Error(f, "DoNeg :1: Malformed variable"); break;
    }
    return sp;
}

uint8_t* VM_DoNot(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    const uint32_t type = VM_Type1(word);
    if (!Room(sp, VM_SlotSize(type), f)) return sp;
    // A real is complemented as a 64-bit integer and converted back: 5.0 gives -6.0.
    auto complement = [](double d) { return double(~Real_TruncToInt64(d)); };
    switch (type) {
        // A bool slot gets logical negation, 0 to 1 and anything else to 0; the other types get
        // the bitwise complement.
        case VM_BOOL: VM_Write(sp, int32_t(VM_Read<int32_t>(sp) == 0)); return sp;
        case VM_INT: VM_Write(sp, ~VM_Read<int32_t>(sp)); return sp;
        case VM_LONG: VM_Write(sp, ~VM_Read<int64_t>(sp)); return sp;
        case VM_DOUBLE: VM_Write(sp, complement(VM_Read<double>(sp))); return sp;
        // A float goes through 32 bits, not the 64 that complement uses.
        case VM_FLOAT: VM_Write(sp, float(~Real_TruncToInt32(VM_Read<float>(sp)))); return sp;
        case VM_STRING: return StringSlot(sp, f, "DoNot", complement);
        case VM_VALUE: break;
        default: VM_Error(f, "DoNot :: Execution Error"); return sp;
    }
    RValue* v = VM_ValueAt(sp);
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        // Unlike a bool slot, a bool held in a value is complemented bitwise and turns into a
        // number: 1.0 gives -2.0.
        case KIND_BOOL: *v = Real(complement(v->real)); break;
        case KIND_INT32: v->i32 = ~v->i32; break;
        case KIND_INT64: v->i64 = ~v->i64; break;
        case KIND_STRING: {
            double d = 0;
            const bool ok = Parse(v->str, &d, f, "DoNot");
            RValue_Release(v);
            *v = ok ? Real(complement(d)) : RValue{{0}, 0, KIND_UNDEFINED};
            break;
        }
        case KIND_ARRAY: VM_Error(f, "DoNot :: illegal array use"); break;
        // Pointers, undefined and references also end here, while VM_DoNeg reports each with its
        // own message.
        default: VM_Error(f, "DoNot :: Malformed variable"); break;
    }
    return sp;
}
