// dup (copies of the top items, or the swap mode that moves them below the next ones) and popz,
// which shares its slot with break.
#include <cstring>
#include <vector>

#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script_exception.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"

namespace {

// Swap mode works in place, so sp comes back unchanged. The top of the stack is at the lowest
// address, and both block lengths are packed in the word: bits 0-10 for the upper block, bits
// 11-14 for the one below it. With VM_INT, lengths 1 and 2 turn [A][B][C] into [B][C][A].
uint8_t* DupSwap(uint32_t word, uint8_t* sp, VMExecFrame* f) {
    const uint32_t type = VM_Type1(word);
    if (type == VM_DOUBLE || type == VM_FLOAT || type == VM_LONG || type == VM_BOOL || type == VM_STRING) {
        Error_Raise("Argument type %d currently unhandled by DoDup swap mode", int(type));
        return sp;
    }
    int32_t unit = type == VM_INT ? 4 : type == VM_VALUE ? 16 : 0;
    if (!unit) return sp;
    const int32_t n = int32_t(word & 0x7FF) * unit;
    const int32_t m = int32_t((word >> 11) & 0xF) * unit;
    if (sp + n + m > f->stackStart) {
        VM_StackUnderflow(f);
        return sp;
    }
    if (n == 0 || m == 0) return sp;
    // The top n bytes go below the next m: [n][m] -> [m][n].
    std::vector<uint8_t> saved(sp, sp + n);
    std::memmove(sp, sp + n, size_t(m));
    std::memcpy(sp + m, saved.data(), size_t(n));
    return sp;
}

}  // namespace

uint8_t* VM_DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    if (word & 0x8000) return DupSwap(word, sp, f);
    const uint32_t type = VM_Type1(word);
    const int32_t size = VM_SlotSize(type);
    if (!size) return sp;
    // The field holds one less than the number of slots, so 0 still copies one. A field of 2 with
    // 16-byte values copies 3 slots, 48 bytes. Bit 15 is left out because it selects swap mode.
    const int32_t count = int32_t(word & 0x7FFF) + 1;
    const int64_t bytes = int64_t(count) * size;
    if (sp + bytes > f->stackStart) {
        VM_StackUnderflow(f);
        return sp;
    }
    while (sp - bytes < f->stackMemory + VM_STACK_MARGIN) sp = VM_GrowStack(f, sp);
    // Taken after the growth loop, which may have replaced sp.
    uint8_t* from = sp;
    sp -= bytes;
    std::memcpy(sp, from, size_t(bytes));
    if (type == VM_VALUE) {
        for (int32_t i = 0; i < count; ++i) {
            RValue* v = VM_ValueAt(sp + 16 * i);
            RValue_CopyRef(v, v);  // the copy takes its own reference
        }
    } else if (type == VM_STRING) {
        for (int32_t i = 0; i < count; ++i) {
            // The byte copy left both slots with the same string pointer. Giving the new slot a
            // string of its own lets each slot be released separately.
            const RValueString* s = VM_Read<RValueString*>(sp + 8 * i);
            VM_Write(sp + 8 * i, VM_NewString(RValueString_Text(s)));
        }
    }
    return sp;
}

uint8_t* VM_DoPopzOrBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    // A top byte of 0xFF marks a break, so this test must come before the type bits are read as a
    // pop type.
    if (word >= 0xFF000000u) return VM_DoBreak(word, sp, operand, f);
    const uint32_t type = VM_Type1(word);
    const int32_t size = VM_SlotSize(type);
    if (type == VM_VALUE) {
        RValue* v = VM_ValueAt(sp);
        if (RValue_Kind(v) == KIND_UNSET) {
            // The slot is popped before the throw, so the returned sp is already past the unset
            // value.
            sp += size;
            Exception_ThrowReferenceError("DoPopNull : Could not find variable");
            return sp;
        }
        RValue_Release(v);
        // The slot's bytes stay in stack memory below the new sp, so they are marked undefined and
        // no longer describe the released value.
        v->kind = KIND_UNDEFINED;
    } else if (type == VM_STRING) {
        VM_ReleaseString(VM_Read<RValueString*>(sp));
    }
    return sp + size;
}
