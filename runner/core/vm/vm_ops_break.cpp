// The sub-operations of break (signed low 16 bits): array element access, owner tokens, statics
// and refs. Sub-operation 0 is the debugger's breakpoint.
#include <cstring>

#include "runner/core/core_state.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/code.h"
#include "runner/core/variable_internal.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"

namespace {
// Applied by the index check in VM_DoBreak alone; element access tests the index against the array
// itself.
constexpr int32_t kMaxIndex = 32000;
// Member name of the mark on a unit's statics object. The brackets keep it from matching a static
// declared under an ordinary identifier.
constexpr const char* kStaticsReady = "[[StaticsInitialised]]";

// These numbers are the bytecode's own encoding, so they can't be renumbered here. VM_DoBreak
// compares them after sign extension: low bits 0xFFFE arrive as -2.
enum SubOperation {
    kBreakpoint = 0,
    kCheckIndex = -1,
    kPushElement = -2,
    kPopElement = -3,
    kPushElementRef = -4,
    kSetOwner = -5,
    kIsStaticOk = -6,
    kSetStatic = -7,
    kSaveArrayRef = -8,
    kRestoreArrayRef = -9,
    kIsNullish = -10,
    kPushRef = -11,
};

// The stack grows towards lower addresses, so items lie from sp up to stackStart. With 16 bytes
// left, a request for 20 reports an underflow and returns false; the callers then hand sp back
// unchanged.
bool Stacked(uint8_t* sp, int64_t bytes, VMExecFrame* f) {
    if (sp + bytes <= f->stackStart) return true;
    VM_StackUnderflow(f);
    return false;
}

// The array value an operand names: the value itself, or the holder a pointer value points at.
RValue* Holder(RValue* v) {
    if (RValue_Kind(v) == KIND_PTR) return static_cast<RValue*>(v->ptr);
    return v;
}

// Takes a 4-byte index with a 16-byte array operand above it in memory. The element goes into the
// operand's slot, so the stack shrinks by just the 4 bytes of the index.
uint8_t* PushElement(uint8_t* sp, VMExecFrame* f) {
    if (!Stacked(sp, 20, f)) return sp;
    const int32_t index = VM_Read<int32_t>(sp);
    RValue* operand = VM_ValueAt(sp + 4);
    RValue* holder = Holder(operand);
    RValue element{{0}, 0, KIND_UNDEFINED};
    if (holder && RValue_Kind(holder) == KIND_ARRAY && holder->arr && index >= 0 && index < holder->arr->length) {
        // The element is copied before the operand is released, as the operand may hold the last
        // reference to the array.
        RValue_CopyInit(&element, &holder->arr->elements[index]);
    } else {
        const int32_t length = holder && RValue_Kind(holder) == KIND_ARRAY && holder->arr ? holder->arr->length : 0;
        Error_Raise("Variable Index [%d] out of range [%d]", index, length);
    }
    RValue_Release(operand);
    VM_Write(sp + 4, element);
    return sp + 4;
}

// Same stack layout as PushElement, but the result is a pointer to the element, which the next
// step of a nested access can take as its holder. For a[1][2] = v, this handles index 1 and
// PopElement stores at index 2.
uint8_t* PushElementRef(uint8_t* sp, VMExecFrame* f) {
    if (!Stacked(sp, 20, f)) return sp;
    const int32_t index = VM_Read<int32_t>(sp);
    RValue* operand = VM_ValueAt(sp + 4);
    RValue* holder = Holder(operand);
    RValue out{{0}, 0, KIND_UNDEFINED};
    if (!holder || index < 0 || (RValue_Kind(holder) == KIND_ARRAY && !holder->arr)) {
        Error_Raise("Variable Index [%d] out of range [%d]", index, 0);
    } else if (RValue_Kind(holder) != KIND_ARRAY) {
        Error_Raise("variable is not an array");
    } else {
        RValueArray* outer = holder->arr;
        // An array without an owner token takes the current one, set by kSetOwner, before it is
        // made writable.
        if (!outer->owner) outer->owner = g_Core.arrays.owner;
        RValue* element = RValue_ArrayMakeWritable(holder, index);
        // An element that isn't an array yet becomes an empty one, so a deeper index has something
        // to work on.
        if (element && RValue_Kind(element) != KIND_ARRAY) Variable_MakeEmptyArray(nullptr, element);
        if (element && element->arr && !element->arr->owner) element->arr->owner = g_Core.arrays.owner;
        // Read through holder and not outer, so the handle belongs to the array the holder has
        // after the call above. PopElement uses it as its collector context.
        g_Core.savedArrayOwner = holder->arr->handle;
        out.ptr = element;
        out.kind = KIND_PTR;
    }
    RValue_Release(operand);
    VM_Write(sp + 4, out);
    return sp + 4;
}

// Takes 36 bytes: index at 0, pointer at 4, value at 20. Unlike the two functions above, it
// accepts only a pointer value as the holder; an array passed directly is an error.
uint8_t* PopElement(uint8_t* sp, VMExecFrame* f) {
    if (!Stacked(sp, 36, f)) return sp;
    const int32_t index = VM_Read<int32_t>(sp);
    RValue* pointer = VM_ValueAt(sp + 4);
    RValue* value = VM_ValueAt(sp + 20);
    RValue* holder = RValue_Kind(pointer) == KIND_PTR ? static_cast<RValue*>(pointer->ptr) : nullptr;
    if (!holder) {
        Error_Raise("Array setup incorrect");
    } else if (index < 0) {
        Error_Raise("Variable Index [%d] out of range [%d]", index,
                    RValue_Kind(holder) == KIND_ARRAY && holder->arr ? holder->arr->length : 0);
    } else {
        GC_PushContext(g_Core.savedArrayOwner);
        RValue_SetArrayElement(holder, value, f->self, index);
        GC_PopContext(1);
    }
    // The saved handle serves one store. It is cleared and both values are released on the error
    // paths too.
    g_Core.savedArrayOwner = nullptr;
    RValue_Release(value);
    RValue_Release(pointer);
    return sp + 36;
}

QBObjectBase* Statics(VMExecFrame* f) { return VM_UnitStatics(f->unit); }

// The operand word has a kind in its top 8 bits and an index in the low 24. Word 0x05000007 gives
// type 0x1000005 and the ref 0x0100000500000007; kind 14 has a type of its own.
uint8_t* PushRef(uint8_t* sp, const uint8_t* operand) {
    const uint32_t word = VM_Read<uint32_t>(operand);
    const uint32_t kind = word >> 24;
    const uint64_t type = kind == 14 ? 0x4000001u : (0x1000000u | kind);
    RValue v{};
    v.i64 = int64_t((type << 32) | (word & 0xFFFFFF));
    v.kind = KIND_REF;
    return VM_Push(sp, v);
}
}  // namespace

uint8_t* VM_DoBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const int32_t sub = VM_Immediate(word);
    switch (sub) {
        case kCheckIndex: {
            if (!Stacked(sp, 4, f)) return sp;
            // The index is only looked at and stays on the stack for the access that follows. 0 to
            // 31999 pass.
            const int32_t index = VM_Read<int32_t>(sp);
            if (index < 0) VM_Error(f, "Array index must be positive");
            else if (index >= kMaxIndex) VM_Error(f, "Array index must be < %d", kMaxIndex);
            return sp;
        }
        case kPushElement: return PushElement(sp, f);
        case kPopElement: return PopElement(sp, f);
        case kPushElementRef: return PushElementRef(sp, f);
        case kSetOwner:
            if (!Stacked(sp, 4, f)) return sp;
            // Sign extended to 64 bits, so -1 becomes all ones. Arrays that PushElementRef finds
            // without an owner get this token.
            g_Core.arrays.owner = uint64_t(int64_t(VM_Read<int32_t>(sp)));
            return sp + 4;
        case kIsStaticOk: {
            // A member that exists but is unset counts as not ready. The result is a 4-byte int,
            // the size the conditional branches read.
            const RValue* ready = Statics(f)->FindMember(kStaticsReady);
            return VM_Push(sp, int32_t(ready && RValue_Kind(ready) != KIND_UNSET ? 1 : 0));
        }
        case kSetStatic:
            Statics(f)->SetMemberReal(kStaticsReady, 1, 0);
            return sp;
        case kSaveArrayRef:
            // There is one spare place, so a second save before the restore replaces the first.
            // Saving lets other array stores run in between, which would clear the handle in
            // PopElement.
            g_Core.savedArrayOwnerSecond = g_Core.savedArrayOwner;
            return sp;
        case kRestoreArrayRef:
            g_Core.savedArrayOwner = g_Core.savedArrayOwnerSecond;
            g_Core.savedArrayOwnerSecond = nullptr;
            return sp;
        case kIsNullish: {
            if (!Stacked(sp, 16, f)) return sp;
            const RValue* top = VM_ValueAt(sp);
            const bool nullish = RValue_Kind(top) == KIND_UNDEFINED || (RValue_Kind(top) == KIND_PTR && !top->ptr);
            // The tested value stays on the stack beneath the answer.
            return VM_Push(sp, int32_t(nullish ? 1 : 0));
        }
        case kPushRef: return PushRef(sp, operand);
        case kBreakpoint: return VM_Break(word, sp, operand, f);
        default:
            VM_Error(f, "Unhandled break instruction %08x", uint32_t(sub));
            return sp;
    }
}
