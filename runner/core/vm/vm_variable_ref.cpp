/*
 * Turns the operand word of a push or pop into an id, a target and an optional index, taking from
 * the VM stack whatever the word says was pushed, and walks scope objects to an argument's cell.
 * Values taken off the stack belong to the reference from then on, so VM_ReleaseVariableRef has to
 * follow each decode once the access is done. If operands are missing, the stack pointer comes
 * back unmoved and the target is unset.
 */
#include "runner/core/vm/vm_variable_ref.h"

#include "runner/core/object.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"

namespace {
QBObjectBase* ObjectIn(QBObjectBase* holder, int32_t member) {
    const RValue* cell = Object_Slot(holder, member);
    return cell && RValue_Kind(cell) == KIND_OBJECT ? cell->obj : nullptr;
}
}  // namespace

uint8_t* VM_DecodeVariableRef(uint32_t word, uint8_t* sp, uint32_t ref, bool hasOperand, VMExecFrame* f,
                              VMVariableRef* out) {
    // Both values are made unset first, so that the release is valid after every return below,
    // early ones included.
    RValue_InitUnset(&out->targetValue);
    RValue_InitUnset(&out->key);
    out->targetValue.flags = out->key.flags = 0;
    if (!hasOperand) {
        out->target = VM_Immediate(word);
        out->id = 0;
        return sp;
    }
    // Damaged code may name more operands than it pushed: nothing is taken then (the guard above
    // the stack may hold stale values), the reference names no variable and the run reports it.
    uint8_t* const start = sp;
    // The stack grows downwards: n more bytes exist only while sp + n does not pass stackStart.
    const auto missing = [&](size_t n) {
        if (!f || sp + n <= f->stackStart) return false;
        VM_StackUnderflow(f);
        RValue_InitUnset(&out->key);  // still the stack's
        out->target = VM_TARGET_UNSET;
        out->id = 0;
        return true;
    };
    out->id = int32_t(ref & VM_REF_ID_MASK);
    out->write = (ref & VM_REF_WRITE) != 0;
    const bool noIndex = (ref & VM_REF_NO_INDEX) != 0;
    out->grow = noIndex && out->write;
    // The no-index bit alone means no index was pushed; together with the write bit, an index is
    // on the stack after all.
    if (!noIndex || out->grow) {
        if (missing(4)) return start;
        out->index = VM_Read<int32_t>(sp);
        sp += 4;
    }
    if (ref & VM_REF_TARGET_IN_WORD) {
        out->target = VM_Immediate(word);
    } else {
        if (missing(4)) return start;
        out->target = VM_Read<int32_t>(sp);
        sp += 4;
    }
    if (ref & VM_REF_INSTANCE_ID) out->target += 100000;
    if (out->target == VM_TARGET_STACK_KEY) {
        if (missing(sizeof(RValue))) return start;
        // A raw copy moves ownership from the stack without a change of counts; releasing the
        // stack slot as well would release the value twice.
        std::memcpy(&out->key, sp, sizeof(RValue));
        sp += sizeof(RValue);
    }
    if (out->target == VM_TARGET_STACK || out->target == VM_TARGET_STACK_KEY) {
        if (missing(sizeof(RValue))) return start;
        std::memcpy(&out->targetValue, sp, sizeof(RValue));
        sp += sizeof(RValue);
    }
    return sp;
}

void VM_ReleaseVariableRef(VMVariableRef* r) {
    RValue_Release(&r->targetValue);
    RValue_Release(&r->key);
    RValue_InitUnset(&r->targetValue);
    RValue_InitUnset(&r->key);
}

RValue* VM_ArgumentScopeCell(VMExecFrame* f, int32_t depth, int32_t n, bool create, QBObjectBase** owner) {
    QBObjectBase* scope = Object_OuterScope(f->locals, depth);
    QBObjectBase* slots = ObjectIn(ObjectIn(scope, 0), 1);
    if (!slots) return nullptr;
    if (owner) *owner = slots;
    // With create off the result can be null although owner has been set.
    return create ? slots->GetOrAddHashedMember(n) : slots->FindHashedMember(n);
}
