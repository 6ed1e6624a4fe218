// Branches and with-blocks. pushenv leaves a with-frame of 8-byte slots below the target it took
// (from the top): one target [0, other, self]; two [second, 0, other, self]; three or more [-1,
// cursor, list, other, self], the list holding the targets still to visit behind a null first
// entry; none [0, other, self], after a jump to the block's end. popenv moves to the next target
// or ends the block, restoring self and other.
#include <cstring>

#include "runner/core/base/host_window.h"
#include "runner/core/core_state.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_access.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"
#include "runner/core/with_block.h"

namespace {
constexpr uint32_t kPumpEvery = 4096;

constexpr uint32_t kStructTargetBit = 1u << 23;
constexpr uint32_t kLeaveEarly = 0xF0;
constexpr int64_t kListFrame = -1;

void Jump(uint32_t word, VMExecFrame* f) {
    f->pc = VM_BranchTarget(word, f->at);
    f->index = f->offsetMap[f->pc / 4];
}

// Every branch counts; a long loop in bytecode still lets the window handle its messages.
void Count() {
    if (++g_Core.branches % kPumpEvery == 0) HostWindow_ProcessMessages();
}

uint8_t* PushSlot(uint8_t* sp, int64_t v) { return VM_Push(sp, v); }
uint8_t* PushSlot(uint8_t* sp, const void* p) { return VM_Push(sp, int64_t(reinterpret_cast<intptr_t>(p))); }
template <class T>
T* SlotPointer(const uint8_t* at) {
    return reinterpret_cast<T*>(intptr_t(VM_Read<int64_t>(at)));
}

// The frame for the targets With_Begin chose (count of them; <= 0 none).
uint8_t* PushFrame(uint8_t* sp, WithIterator& it, int count, VMExecFrame* f) {
    sp = PushSlot(sp, it.savedSelf);
    sp = PushSlot(sp, it.savedOther);
    if (count <= 0) {
        f->self = it.savedSelf;
        f->other = it.savedOther;
        return PushSlot(sp, int64_t(0));
    }
    if (count == 1) return PushSlot(sp, int64_t(0));
    if (count == 2) {
        // Two targets run in the order they were collected: the list holds the first.
        QBObjectBase* second = f->self;
        f->self = it.list[1];
        sp = PushSlot(sp, int64_t(0));
        return PushSlot(sp, second);
    }
    sp = PushSlot(sp, it.list);
    sp = PushSlot(sp, int64_t(it.cursor));
    it.list = nullptr;  // the frame owns it now
    it.cursor = 0;
    return PushSlot(sp, kListFrame);
}

bool Stacked(uint8_t* sp, int64_t bytes, VMExecFrame* f) {
    if (sp + bytes <= f->stackStart) return true;
    VM_StackUnderflow(f);
    return false;
}
}  // namespace

uint8_t* VM_DoB(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    Count();
    Jump(word, f);
    return sp;
}

uint8_t* VM_DoBt(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    if (!Stacked(sp, 4, f)) return sp;
    Count();
    if (VM_Read<int32_t>(sp) != 0) Jump(word, f);
    return sp + 4;
}

uint8_t* VM_DoBf(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    if (!Stacked(sp, 4, f)) return sp;
    Count();
    if (VM_Read<int32_t>(sp) == 0) Jump(word, f);
    return sp + 4;
}

uint8_t* VM_DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    WithIterator it;
    RValue target{};
    if (word & kStructTargetBit) {
        if (!Stacked(sp, 16, f)) return sp;
        std::memcpy(&target, sp, sizeof target);
        sp += 16;
        if (RValue_Kind(&target) != KIND_OBJECT || !target.obj) {
            VM_Error(f, "FOo");
            RValue_Release(&target);
            return sp;
        }
    } else {
        if (!Stacked(sp, 4, f)) return sp;
        const int32_t t = VM_Read<int32_t>(sp);
        sp += 4;
        if (t == VM_TARGET_STACK) {
            if (!Stacked(sp, 16, f)) return sp;
            std::memcpy(&target, sp, sizeof target);
            sp += 16;
        } else if (t == TARGET_GLOBAL || t == VM_TARGET_LOCAL) {
            VM_Error(f, t == TARGET_GLOBAL ? "Cannot use global in with statement" : "Cannot use local in with statement");
            return sp;
        } else {
            target.real = t;
            target.kind = KIND_NUMBER;
        }
    }
    const int count = With_Begin(&it, &f->self, &f->other, &target);
    RValue_Release(&target);
    sp = PushFrame(sp, it, count, f);
    if (count <= 0) Jump(word, f);
    return sp;
}

uint8_t* VM_DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    if (!Stacked(sp, 24, f)) return sp;
    const int64_t top = VM_Read<int64_t>(sp);
    const bool early = ((word >> 16) & 0xFF) == kLeaveEarly;
    // Where saved other and self lie below the top slot.
    int64_t saved = top == 0 ? 8 : top == kListFrame ? 24 : 16;
    if (!Stacked(sp, saved + 16, f)) return sp;
    if (top == kListFrame) {
        auto** list = SlotPointer<QBObjectBase*>(sp + 16);
        int64_t cursor = VM_Read<int64_t>(sp + 8);
        QBObjectBase* next = early || cursor <= 0 ? nullptr : list[--cursor];
        if (next) {
            VM_Write(sp + 8, cursor);
            f->self = next;
            Jump(word, f);
            return sp;
        }
        if (list) MemoryManager::Free(list, false);
    } else if (top != 0 && !early) {
        f->self = SlotPointer<QBObjectBase>(sp);
        Jump(word, f);
        return sp + 8;
    }
    f->other = SlotPointer<QBObjectBase>(sp + saved);
    f->self = SlotPointer<QBObjectBase>(sp + saved + 8);
    return sp + saved + 16;
}
