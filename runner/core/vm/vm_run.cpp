#include "runner/core/vm/vm_run.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/code.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/memory_manager.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/script_exception.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/unwinding.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

namespace {

void FreeStack(uint8_t* memory) {
    if (memory && !VMStackPool_Free(memory)) VH_FREE(memory);
}

// The value on top of the stack into the result, when the run left one. The stack is typed only by
// the code, so fewer than 16 bytes, or bytes whose kind is none, are not taken for a value.
void TakeResult(const VMExecFrame& f, uint8_t* sp, RValue* result) {
    if (!result || sp + sizeof(RValue) > f.stackStart) return;
    RValue top;
    std::memcpy(&top, sp, sizeof top);
    if (top.kind > KIND_REF && top.kind != KIND_UNSET) return;
    RValue_Destroy(result);
    *result = top;
}

uint32_t WordAt(const uint8_t* code, int32_t at) {
    uint32_t w;
    std::memcpy(&w, code + at, 4);
    return w;
}

// A caught script exception resumes here: the value on the stack at the try record's position.
uint8_t* ResumeAtHandler(VMExecFrame& f, bool plain) {
    uint8_t* sp = g_Core.exceptions.unwind.stackPosition ? g_Core.exceptions.unwind.stackPosition - 16 : f.stackStart - 16;
    std::memcpy(sp, &g_Core.exceptions.pending, sizeof(RValue));
    RValue_InitUnset(&g_Core.exceptions.pending);
    g_Core.exceptions.isPending = false;
    Exception_ClearUnwinding();
    g_Core.exceptions.handlingFrame = nullptr;
    g_Core.exec.currentArgCount = f.argCount = g_Core.exceptions.unwind.argCount;
    g_Core.exec.currentArgs = f.args = g_Core.exceptions.unwind.args;
    if (plain) {
        const int extra = GC_ContextDepth() - g_Core.exceptions.unwind.gcContextDepth;
        if (extra > 0) GC_PopContext(extra);
    }
    // The handler's offset comes from the code: one that is no instruction of it ends the run.
    if (f.pc < 0 || f.pc > f.codeSize || f.pc % 4 != 0 || f.offsetMap[f.pc / 4] < 0) {
        VM_Error(&f, "VM exception handler at %d is outside the code of %s", f.pc, f.name ? f.name : "<unnamed>");
        f.pc = f.codeSize;
    }
    f.index = f.offsetMap[f.pc / 4];
    return sp;
}

// Both loops; the debugger loop dispatches through the opcode table so that patched words run as
// they read, the plain loop through the unit's pre-decoded handlers.
template <bool Debug>
uint8_t* RunLoop(VMExecFrame& f, uint8_t* sp) {
    const VMHandler* table = VM_OpcodeTable();
    for (;;) {
        if (f.pc >= f.codeSize) {
            if (f.CallDepth() == 0) break;
            // A called script that runs off its end returns real 0.
            sp = VM_ReturnFromCall(&f);
            RValue zero{};
            zero.kind = KIND_NUMBER;
            std::memcpy(sp, &zero, sizeof zero);
            continue;
        }
        if (sp < f.stackMemory + VM_STACK_MARGIN) sp = VM_GrowStack(&f, sp);
        f.at = f.pc;
        uint32_t word = WordAt(f.code, f.pc);
        if constexpr (Debug) word = VM_DebugCheck(&f, word);
        f.instruction = word;
        f.pc += int32_t(VM_InstructionSize(word));
        if constexpr (Debug) g_Core.exec.currentFrame = &f;
        const VMHandler handler = Debug ? table[VM_HandlerSlot(word)] : f.handlers[f.index++];
        try {
            sp = handler(word, sp, f.code + f.at + 4, &f);
        } catch (const QBVHLException& e) {
            if (!VM_HasTryHandler()) throw;
            Exception_ThrowValue(&e.Value());
        }
        if (Exception_IsUnwinding()) {
            if (g_Core.exceptions.handlingFrame != &f) break;
            sp = ResumeAtHandler(f, !Debug);
        }
        // Damaged code that takes more than it pushed would reach the call header and arguments.
        if (sp > f.stackStart) [[unlikely]] {
            VM_StackUnderflow(&f);
            sp = f.stackStart;
        }
    }
    return sp;
}

// Ends the run's state whichever way it leaves: the frame chain, the arguments, the Locals
// object, the running unit and the stack memory.
struct RunScope {
    VMExecFrame& f;
    int32_t savedArgCount = g_Core.exec.currentArgCount;
    RValue* savedArgs = g_Core.exec.currentArgs;
    int32_t callerArgc;
    RValue* callerArgs;
    CCode* savedCode = g_Core.exec.currentCode;
    ErrorCodeUnit savedUnit;
    bool hadUnit;
    ArrayOwnerScope owner;

    RunScope(VMExecFrame& frame, int argc, RValue* args, QBObjectBase* self)
        : f(frame), callerArgc(argc), callerArgs(args), hadUnit(ErrorContext_CodeUnit(&savedUnit)),
          owner(Array_OwnerToken(self)) {}
    ~RunScope() {
        // Calls an exception left behind give back their Locals and arguments.
        while (f.CallDepth() > 0) VM_ReturnFromCall(&f);
        VMFrame_Unlink(&f);
        // Changes to the arguments are the caller's (raw records: the references stay balanced).
        if (!Exception_IsUnwinding() && callerArgs && f.stackMemory)
            std::memcpy(static_cast<void*>(callerArgs), f.stackBase - 16 - 16 * int64_t(slots),
                        sizeof(RValue) * size_t(callerArgc));
        g_Core.exec.currentArgCount = savedArgCount;
        g_Core.exec.currentArgs = savedArgs;
        VM_ReleaseLocals(&f);
        g_Core.exec.currentCode = savedCode;
        ErrorContext_SetCodeUnit(hadUnit ? &savedUnit : nullptr);
        FreeStack(f.stackMemory);
        f.stackMemory = nullptr;
    }
    int32_t slots = 0;  // the run's argument slots
};

}  // namespace

void VM_ReleaseLocals(VMExecFrame* f) {
    if (f->localsOwned == 0 && f->locals) {
        GC_RemoveFromAllSets(f->locals);
        f->locals->Free(false);
    }
    f->locals = nullptr;
    f->localsOwned = 1;
}

bool VM_DebugLoopWanted() { return VM_DebuggerConnected() || Debug_IsConnected() || g_Core.profiler.active != 0; }

void VM_RunCode(CCode* code, QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* locals, int argc,
                RValue* args) {
    if (g_Core.exec.trace) Console_PrintfDebug("script = %s\n", code->name ? code->name : "");
    if (argc < 0 || !args) argc = 0;
    VMBuffer* buffer = code->buffer;
    VMExecFrame f;
    f.stackMemory = static_cast<uint8_t*>(VMStackPool_Alloc());
    f.stackSize = VM_STACK_SIZE;
    f.stackBase = f.stackMemory + VM_STACK_SIZE;
    const int32_t n = std::max<int32_t>(code->argCount, argc);
    RunScope scope(f, argc, args, self);
    scope.slots = n;
    auto* argArray = reinterpret_cast<RValue*>(f.stackBase - 16 - 16 * int64_t(n));
    if (argc) std::memcpy(static_cast<void*>(argArray), args, sizeof(RValue) * size_t(argc));
    for (int32_t i = argc; i < n; ++i) {
        argArray[i].i64 = 0;
        argArray[i].flags = 0;
        argArray[i].kind = KIND_UNDEFINED;
    }
    g_Core.exec.currentArgCount = f.argCount = n;
    g_Core.exec.currentArgs = f.args = argArray;

    auto* header = reinterpret_cast<VMStackHeader*>(argArray) - 1;
    std::memset(static_cast<void*>(header), 0, sizeof *header);
    header->marker = VM_CALL_HEADER_MARKER;
    header->callerFrameBase = -1;
    header->callerArgCount = n;
    f.frameBase = reinterpret_cast<uint8_t*>(header);
    f.stackStart = f.frameBase - VM_STACK_GUARD;
    std::memset(f.stackStart, 0, VM_STACK_GUARD);
    f.self = self;
    f.other = other;
    f.unit = code;
    f.buffer = buffer;
    f.code = buffer->code;
    f.codeSize = buffer->size;
    f.name = code->name;
    f.pc = code->start;
    VMFrame_Link(&f);

    buffer->BuildDispatch();
    f.handlers = buffer->handlers;
    f.offsetMap = buffer->offsetMap;
    f.index = f.offsetMap[f.pc / 4];
    if (locals) {
        f.locals = locals;
        f.localsOwned = 1;
    } else if (code->localsCount > 0 && !(code->flags & 4)) {
        f.locals = Locals_Create(code->localsCount);
        f.localsOwned = 0;
    }
    g_Core.exec.currentCode = code;
    ErrorCodeUnit unit;
    unit.name = code->name;
    ErrorContext_SetCodeUnit(&unit);

    uint8_t* sp = f.stackStart;
    sp = VM_DebugLoopWanted() ? RunLoop<true>(f, sp) : RunLoop<false>(f, sp);
    if (reinterpret_cast<const VMStackHeader*>(f.frameBase)->marker != VM_CALL_HEADER_MARKER) {
        VM_Error(&f, "VM call header damaged in %s", f.name ? f.name : "<unnamed>");
        return;
    }
    TakeResult(f, sp, result);
}

uint8_t* VM_GrowStack(VMExecFrame* f, uint8_t* sp) {
    const int32_t size = f->stackSize + VM_STACK_GROWTH;
    auto* memory = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(uint64_t(size)));
    std::memcpy(memory + VM_STACK_GROWTH, f->stackMemory, size_t(f->stackSize));
    const ptrdiff_t move = (memory + size) - f->stackBase;
    uint8_t* old = f->stackMemory;
    const bool argsOnStack = reinterpret_cast<uint8_t*>(f->args) >= old && reinterpret_cast<uint8_t*>(f->args) < f->stackBase;
    f->stackMemory = memory;
    f->stackSize = size;
    f->stackBase = memory + size;
    f->frameBase += move;
    f->stackStart += move;
    if (argsOnStack) {
        if (g_Core.exec.currentArgs == f->args) g_Core.exec.currentArgs = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(f->args) + move);
        f->args = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(f->args) + move);
    }
    FreeStack(old);
    return sp + move;
}

void VM_StackUnderflow(VMExecFrame* f) {
    VM_Error(f, "VM stack underflow in %s at %d", f->name ? f->name : "<unnamed>", f->at);
}

void VM_Error(VMExecFrame* frame, const char* format, ...) {
    g_Core.errors.occurred = true;
    if (!g_Core.errors.suppressed) {
        char text[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        Error_Display(text, true, false);
    } else {
        g_Core.errors.whileSuppressed = true;
    }
    // Suppressed, or delivered without a throw: the unit ends at the next fetch.
    if (frame) {
        while (frame->CallDepth() > 0) VM_ReturnFromCall(frame);
        frame->pc = frame->codeSize;
    }
}
