// Bytecode-to-bytecode calls and returns on the run's own stack: a call writes a header with the
// caller's state directly below its arguments and switches the frame to the callee; the return
// puts that state back and hands out the slot that takes the result (the last argument's).
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/code.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/script.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/gc_globals.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

namespace {

// Positions are kept as distances from stackBase, because growing the stack can change the base
// during a call; the return adds them to the base of that moment.
int32_t Offset(const VMExecFrame* f, const void* at) {
    return int32_t(static_cast<const uint8_t*>(at) - f->stackBase);
}

// Overwrites without releasing, so a slot that still owns a value must be released first.
void SetUndefined(RValue* v) {
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
}

// Makes the frame's current unit code: its bytes, tables and first instruction at pc.
void Enter(VMExecFrame* f, CCode* code, int32_t pc) {
    f->unit = code;
    f->buffer = code->buffer;
    f->code = code->buffer->code;
    f->codeSize = code->buffer->size;
    f->name = code->name;
    f->pc = pc;
    code->buffer->BuildDispatch();
    f->handlers = code->buffer->handlers;
    f->offsetMap = code->buffer->offsetMap;
    // pc has to be an instruction start, or the end; inside an instruction the map gives -1.
    // BuildDispatch must come before this, as the map is null until then.
    f->index = f->offsetMap[pc / 4];
    g_Core.exec.currentCode = code;
    ErrorCodeUnit unit;  // reports name the unit that runs
    unit.name = code->name;
    ErrorContext_SetCodeUnit(&unit);
}

}  // namespace

// The statics are looked up once and kept on the unit: the script's when one has this code index,
// otherwise the unit's own.
QBObjectBase* VM_UnitStatics(CCode* code) {
    if (!code->statics) {
        CScript* script = Script_FindByCodeIndex(code->index);
        code->statics = script ? script->GetStatics() : code->GetStatics();
    }
    if (code->name) code->statics->className = code->name;
    return code->statics;
}

uint8_t* VM_CallScript(CCode* code, int32_t argc, uint8_t* args, VMExecFrame* f, QBObjectBase* self) {
    if (g_Core.exec.trace) Console_PrintfDebug("script call = %s\n", code->name ? code->name : "");
    const int32_t pad = code->argCount > argc ? code->argCount - argc : 0;
    // Room for the missing arguments, the header and the guard. With 3 declared and 1 given, pad
    // is 2 and takes 32 bytes. Growing hands back the new place of args, so the test is repeated
    // with it.
    const int64_t below = 16 * int64_t(pad) + int64_t(sizeof(VMStackHeader)) + VM_STACK_GUARD;
    while (args - below < f->stackMemory + VM_STACK_MARGIN) args = VM_GrowStack(f, args);
    if (pad) {
        // Missing declared arguments are undefined: the given ones move down below them.
        std::memmove(args - 16 * pad, args, size_t(16) * size_t(argc));
        // In that example the given argument now lies 32 bytes lower, and slots 1 and 2 above it
        // become undefined. They hold stale copies or unused bytes, so nothing is released.
        args -= 16 * pad;
        for (int32_t i = argc; i < argc + pad; ++i) SetUndefined(reinterpret_cast<RValue*>(args) + i);
        argc += pad;
    }
    // The header ends exactly where the arguments begin, which lets the return find them from
    // frameBase alone.
    auto* h = reinterpret_cast<VMStackHeader*>(args) - 1;
    std::memset(static_cast<void*>(h), 0, sizeof *h);
    h->marker = VM_CALL_HEADER_MARKER;
    // Execution resumes at this pc, so it must already be up to date when the call is made.
    h->returnPc = f->pc;
    h->callerArgCount = f->argCount;
    h->callerFrameBase = Offset(f, f->frameBase);
    h->callerLocalsOwned = f->localsOwned;
    h->callerArgs = Offset(f, f->args);
    h->callerSelf = f->self;
    h->callerOther = f->other;
    h->callerCode = f->unit;
    h->callerBuffer = f->buffer;
    h->callerName = f->name;
    h->callerLocals = f->locals;
    VMCallHeader& call = f->calls.emplace_back();
    // A null self leaves the caller's in place. The header has saved the old one by now.
    if (self) f->self = self;
    // While a constructor runs on an object, the object's statics link is the constructor's.
    if ((code->flags & CODE_FLAG_CONSTRUCTOR) && f->self && f->self != Variable_GlobalObject()) {
        // The former link is kept in the header, and linkedStatics tells the return to put it
        // back.
        h->callerStatics = f->self->prototype;
        f->self->prototype = VM_UnitStatics(code);
        GC_WriteBarrier(f->self, f->self->prototype);
        call.linkedStatics = true;
    }

    // Overwrites unit, buffer, name and pc, so it has to follow the saving of the caller's state.
    Enter(f, code, code->start);
    f->frameBase = reinterpret_cast<uint8_t*>(h);
    f->stackStart = f->frameBase - VM_STACK_GUARD;
    std::memset(f->stackStart, 0, VM_STACK_GUARD);
    g_Core.exec.currentArgs = f->args = reinterpret_cast<RValue*>(args);
    g_Core.exec.currentArgCount = f->argCount = argc;
    g_Core.arrays.owner = Array_OwnerToken(f->self);
    f->locals = nullptr;
    f->localsOwned = 1;
    // Without locals to create, locals stays null and localsOwned 1; the caller's pair waits in
    // the header.
    if (!(code->flags & 4) && code->localsCount > 0) {
        f->locals = Locals_Create(code->localsCount);
        f->localsOwned = 0;
    }
    if (g_Core.profiler.active) {
        // The flag remembers the mark, so the return pops it even if the profiler was switched off
        // in between.
        Profiler::PushMark(1, code->index);
        call.profiled = true;
    }
    return f->stackStart;
}

uint8_t* VM_ReturnFromCall(VMExecFrame* f) {
    // The first record is the run itself, not a call, so there is no caller to go back to.
    if (f->calls.size() <= 1) return f->frameBase ? f->frameBase + sizeof(VMStackHeader) : nullptr;
    // A copy, because linkedStatics is still needed after the record is popped.
    const VMCallHeader call = f->calls.back();
    if (call.profiled) Profiler::PopMark();
    VMFrame_PopCall(f);
    if (!f->stackMemory || !f->frameBase) return nullptr;  // a frame without a stack keeps only try records
    auto* h = reinterpret_cast<VMStackHeader*>(f->frameBase);
    if (h->marker != VM_CALL_HEADER_MARKER || !h->callerBuffer) {
        VM_Error(f, "VM call header damaged in %s", f->name ? f->name : "<unnamed>");
        return f->frameBase + sizeof(VMStackHeader);
    }
    // Taken now, since the frame's args and argCount become the caller's before the result slot is
    // worked out.
    RValue* args = f->args;
    const int32_t argc = f->argCount;
    // Has to happen while self is still the constructor's object.
    if (call.linkedStatics && f->self) {
        f->self->prototype = h->callerStatics;
        GC_WriteBarrier(f->self, f->self->prototype);
    }
    VM_ReleaseLocals(f);
    f->self = h->callerSelf;
    f->other = h->callerOther;
    Enter(f, h->callerCode, h->returnPc);
    // Enter set the unit's own name; the name the caller actually ran under replaces it.
    f->name = h->callerName;
    f->locals = h->callerLocals;
    f->localsOwned = h->callerLocalsOwned;
    f->frameBase = f->stackBase + h->callerFrameBase;
    f->stackStart = f->frameBase - VM_STACK_GUARD;
    // Padded arguments are included, as argCount was raised by them.
    for (int32_t i = 0; i < argc; ++i) {
        RValue_Release(&args[i]);
        SetUndefined(&args[i]);
    }
    g_Core.exec.currentArgs = f->args = reinterpret_cast<RValue*>(f->stackBase + h->callerArgs);
    g_Core.exec.currentArgCount = f->argCount = h->callerArgCount;
    g_Core.arrays.owner = Array_OwnerToken(f->self);
    // With 3 arguments the slot is 32 bytes above the header's end. With none it is the header's
    // own last 16 bytes, so every header field must be read before the result is written.
    return reinterpret_cast<uint8_t*>(h) + sizeof(VMStackHeader) + 16 * int64_t(argc) - 16;
}
