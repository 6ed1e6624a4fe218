/*
 * Carries a thrown script value to the nearest try record, or turns it into a runtime error when
 * no record takes it. F_TryHook pushes a record onto the current call and F_TryUnhook pops it. A
 * throw stores the value as pending, then Exception_FindHandler unwinds calls frame by frame and
 * points the chosen frame's pc at the catch or finally target. F_FinishCatch ends the pending
 * state, while F_FinishFinally starts the search again if the value is still pending.
 */
#include "runner/core/script_exception.h"

#include <cstring>

#include "runner/core/builtin_args.h"
#include "runner/core/code.h"
#include "runner/core/core_state.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/js_convert.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/unwinding.h"
#include "runner/core/vm_frame.h"

namespace {
ExceptionState& Exceptions() { return Core_State().exceptions; }
// Only stores the value; Exception_FindHandler reads it from there, so this has to come first.
void SetPending(const RValue* value) {
    RValue_Assign(&Exceptions().pending, value);
    Exceptions().isPending = true;
}

// The chosen target of a record; it is used up so a rethrow from a catch block reaches the
// finally block and one from the finally block leaves the try statement.
int32_t TakeTarget(VMTryRecord* r) {
    // With catch 40 and finally 72, the first throw resumes at 40, and a second one that finds the
    // same record resumes at 72. After that both are -1 and the search passes the record by.
    int32_t target = r->catchTarget;
    if (target != -1) {
        r->catchTarget = -1;
        return target;
    }
    target = r->finallyTarget;
    r->finallyTarget = -1;
    return target;
}
}  // namespace

bool Exception_IsUnwinding() { return Core_State().unwinding; }
void Exception_ClearUnwinding() { Core_State().unwinding = false; }

void Exception_FindHandler() {
    VMExecFrame* current = Core_State().exec.currentFrame;
    // Unwinding and the handler choice change the frame, so its position and self/other are kept
    // for the case where no target is found.
    int32_t savedPc = current ? current->pc : 0;
    QBObjectBase* savedSelf = current ? current->self : nullptr;
    QBObjectBase* savedOther = current ? current->other : nullptr;
    // Calls are only unwound when a handler will take the value: otherwise the code goes on (or
    // the error leaves the run) from where it stands.
    const bool handled = VM_HasTryHandler();
    // In each frame, calls without a try record are returned from first, innermost outwards; then
    // the record of the call left on top is tried, and after it the enclosing frame.
    for (VMExecFrame* f = handled ? current : nullptr; f; f = f->enclosing) {
        while (f->CallDepth() > 0 && !f->Current().tryRecord) VM_ReturnFromCall(f);
        // Set before the record is checked; if no frame offers a target, the flag is cleared again
        // below the loop.
        Core_State().unwinding = true;
        VMTryRecord* r = f->Current().tryRecord;
        if (r && (r->catchTarget != -1 || r->finallyTarget != -1)) {
            f->pc = TakeTarget(r);
            // The frame holds a copy of its current instruction, which must match the new pc. The
            // bound keeps the 4-byte read inside the code: with codeSize 20, pc 16 is the last one
            // loaded.
            if (f->code && f->pc >= 0 && f->pc + 4 <= f->codeSize) std::memcpy(&f->instruction, f->code + f->pc, 4);
            Exceptions().handlingFrame = f;
            // The record holds byte offsets, which become pointers again from the frame's present
            // stackBase.
            Exceptions().unwind.stackPosition = f->stackBase ? f->stackBase + r->stackPosition : nullptr;
            Exceptions().unwind.argCount = r->argCount;
            Exceptions().unwind.args = f->stackBase ? reinterpret_cast<RValue*>(f->stackBase + r->argsOffset) : f->args;
            Exceptions().unwind.gcContextDepth = r->gcContextDepth;
            return;
        }
    }
    if (current) {
        current->pc = savedPc;
        current->self = savedSelf;
        current->other = savedOther;
    }
    Core_State().unwinding = false;
    const RValue* v = &Exceptions().pending;
    // An engine exception value is known by its class name and leaves as a C++ exception, so the
    // code below it is not reached and callers must be ready to unwind.
    if (RValue_Kind(v) == KIND_OBJECT && v->obj && v->obj->className && std::strcmp(v->obj->className, "QBVHLException") == 0)
        throw QBVHLException(*v);
    LocalValue text;
    int converted = JS_ToString(text.get(), v);
    if (converted == 2) return;
    // An object without a text form (an Error has no prototype) still reports: its members' text.
    if (RValue_Kind(text.get()) != KIND_STRING && RValue_Kind(v) == KIND_OBJECT && v->obj)
        Struct_DefaultToString(text.get(), v->obj, nullptr, 0, nullptr);
    if (RValue_Kind(text.get()) != KIND_STRING) return;
    // Only objects can carry a callstack member; other values are reported by their text alone.
    const RValue* callstack = RValue_Kind(v) == KIND_OBJECT && v->obj ? v->obj->FindMember("callstack") : nullptr;
    if (callstack && RValue_Kind(callstack) != KIND_UNSET) {
        LocalValue second;
        JS_ToString(second.get(), callstack);
        const char* secondText = RValue_Kind(second.get()) == KIND_STRING ? RValueString_Text(second->str) : "";
        Error_Raise("Unable to find a handler for exception %s\n%s\n", RValueString_Text(text->str), secondText);
    } else {
        Error_Raise("Unable to find a handler for exception %s\n", RValueString_Text(text->str));
    }
}

// The value is copied before the search starts, because the search may unwind the call that holds
// the original.
void Exception_ThrowValue(const RValue* value) {
    SetPending(value);
    Exception_FindHandler();
}

void Error_Create(const char* name, QBObjectBase* prototype, RValue* out, int argc, RValue* args) {
    RValue_InitNewStruct(out);
    out->flags = 0;
    QBObjectBase* e = out->obj;
    // The prototype may be null, as it is for a ReferenceError.
    e->prototype = prototype;
    // The barrier follows the store so that the collector learns of the new reference from e.
    GC_WriteBarrier(e, prototype);
    e->flags |= OBJECT_FLAG_EXTENSIBLE;
    e->className = "Error";
    e->SetMemberString("message", argc > 0 ? Arg_GetString(args, argc, 0) : "", 0);
    e->SetMemberString("name", name, 0);
    e->SetMemberString("callstack", "", 0);
    LocalValue holder;
    RValue_InitNewStruct(holder.get());
    QBObjectBase* h = holder->obj;
    h->prototype = JS_CreateObjectPrototype();
    GC_WriteBarrier(h, h->prototype);
    h->SetMemberObject("constructor", e, 0);
    // e is the GC context while its slot is made and filled; the pop below must match this push.
    GC_PushContext(e);
    RValue* slot = e->GetOrAddHashedMember(0);
    RValue_Assign(slot, holder.get());
    slot->flags = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
    GC_PopContext(1);
}

void Exception_ThrowReferenceError(const char* message) {
    LocalValue argument;
    RValue_AssignString(argument.get(), message);
    LocalValue error;
    Error_Create("ReferenceError", nullptr, error.get(), 1, argument.get());
    Exception_ThrowValue(error.get());
}

void F_TryHook(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    VMExecFrame* f = Core_State().exec.currentFrame;
    // Without a running call there is no header to hang a record on, and a unit flagged for no try
    // blocks gets none either.
    if (!f || f->calls.empty() || (f->unit && (f->unit->flags & CODE_FLAG_NO_TRY_BLOCKS))) return;
    VMCallHeader& h = f->Current();
    auto* r = new VMTryRecord;
    r->previous = h.tryRecord;
    r->self = self;
    r->other = other;
    // Kept as a byte offset from stackBase: args at offset 64 give 96. Exception_FindHandler turns
    // it back into a pointer.
    r->stackPosition = f->stackBase && args ? int32_t(reinterpret_cast<uint8_t*>(args) - f->stackBase) + 32 : 0;
    r->argCount = f->argCount;
    r->argsOffset = f->stackBase && f->args ? int32_t(reinterpret_cast<uint8_t*>(f->args) - f->stackBase) : 0;
    r->catchTarget = Arg_GetInt32(args, argc, 0);
    r->finallyTarget = Arg_GetInt32(args, argc, 1);
    r->gcContextDepth = GC_ContextDepth() - 1;
    // The new record becomes the head and links to the one before, so nested try statements are
    // undone innermost first.
    h.tryRecord = r;
}

void F_TryUnhook(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    VMExecFrame* f = Core_State().exec.currentFrame;
    if (!f || f->calls.empty() || !f->Current().tryRecord) return;
    VMTryRecord* r = f->Current().tryRecord;
    f->Current().tryRecord = r->previous;
    // Code after the try statement goes on with the self and other it was entered with.
    f->self = r->self;
    f->other = r->other;
    delete r;
}

void F_Throw(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue undefined = {{0}, 0, KIND_UNDEFINED};
    // A throw without an argument throws undefined.
    Exception_ThrowValue(argc > 0 ? &args[0] : &undefined);
}

void F_FinishCatch(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The value itself stays stored; clearing the flag is what makes a following F_FinishFinally
    // return at once.
    Exceptions().isPending = false;
    Exceptions().handlingFrame = nullptr;
}

void F_FinishFinally(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // Still pending means no catch block finished with the value, so once the finally block is
    // done it is thrown onwards.
    if (!Exceptions().isPending) return;
    Exception_FindHandler();
    RValue_Assign(result, &Exceptions().pending);
}
