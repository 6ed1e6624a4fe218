// call (built-ins, scripts, extension functions) and callv (callable values), ret and exit. The
// arguments are 16-byte values, argument 0 on top; the result takes the slot of the last one (a
// new slot when there are none).
#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/extensions.h"
#include "runner/core/gc.h"
#include "runner/core/method.h"
#include "runner/core/method_invoke.h"
#include "runner/core/number_text.h"
#include "runner/core/object.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/script.h"
#include "runner/core/script_exception.h"
#include "runner/core/stack_trace.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/unwinding.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/core/vm_frame.h"

namespace {

constexpr int32_t kScriptFromArgument = 499999;

RValue Undefined() { return RValue{{0}, 0, KIND_UNDEFINED}; }

// Releases the argc arguments at args and puts result in the last one's slot; while an exception
// unwinds nothing is touched (the handler's stack takes over).
uint8_t* ReplaceArguments(uint8_t* sp, uint8_t* args, int32_t argc, RValue* result) {
    if (Exception_IsUnwinding()) {
        RValue_Destroy(result);
        return sp;
    }
    auto* values = reinterpret_cast<RValue*>(args);
    for (int32_t i = 0; i < argc; ++i) RValue_Release(&values[i]);
    uint8_t* slot = args + 16 * int64_t(argc) - 16;
    std::memcpy(slot, result, sizeof *result);
    return slot;
}

bool Underflow(uint8_t* end, VMExecFrame* f) {
    if (end <= f->stackStart) return false;
    VM_StackUnderflow(f);
    return true;
}

uint8_t* CallBuiltin(int32_t id, int32_t argc, uint8_t* sp, VMExecFrame* f) {
    const BuiltinFunctionEntry* entry = Builtin_EntryAt(id);
    if (!entry || !entry->handler) {
        VM_Error(f, "Unknown built-in function %d", id);
        return sp;
    }
    RValue result = Undefined();
    {
        ProfileScope mark(0, id);
        GCContextScope context(nullptr);
        TraceFrameGuard trace(entry->name);
        trace.SetLine(-1);
        Builtin_RunEntry(entry, &result, f->self, f->other, argc, reinterpret_cast<RValue*>(sp));
    }
    return ReplaceArguments(sp, sp, argc, &result);
}

// Script index (id - 100000) with argc arguments at args.
uint8_t* CallScriptIndex(int32_t index, int32_t argc, uint8_t* sp, uint8_t* args, VMExecFrame* f, QBObjectBase* self) {
    CScript* script = index >= 0 ? Script_GetByIndex(index) : nullptr;
    if (script && !script->code && !script->compiled) script->PrepareCode();
    if (!script || (!script->code && !script->compiled)) {
        VM_Error(f, "call to non-existent script\n");
        return sp;
    }
    if (script->code && script->code->buffer && script->code->buffer->size > 0)
        return VM_CallScript(script->code, argc, args, f, self);
    // Compiled or empty: run outside the loop; its result replaces the arguments.
    RValue result = Undefined();
    Script_CallById(kScriptIdBase + index, self ? self : f->self, f->other, argc, &result,
                    reinterpret_cast<RValue*>(args));
    return ReplaceArguments(sp, args, argc, &result);
}

uint8_t* CallById(int32_t id, int32_t argc, uint8_t* sp, VMExecFrame* f) {
    if (Underflow(sp + 16 * int64_t(argc), f)) return sp;
    if (id < kFunctionIdScriptBase) return CallBuiltin(id, argc, sp, f);
    if (id == kScriptFromArgument) {
        if (argc < 1) {
            VM_Error(f, "call to non-existent script\n");
            return sp;
        }
        RValue* first = VM_ValueAt(sp);
        int32_t script = RValue_ToInt32(first);
        RValue_Release(first);
        if (script >= kScriptIdBase) script -= kScriptIdBase;
        // The script's arguments start above the id; its result still takes the last slot.
        return CallScriptIndex(script, argc - 1, sp + 16, sp + 16, f, nullptr);
    }
    if (id <= kFunctionIdExtensionBase) return CallScriptIndex(id - kScriptIdBase, argc, sp, sp, f, nullptr);
    RValue result = Undefined();
    Extension_Call(f->self, f->other, id - kFunctionIdExtensionBase, argc, reinterpret_cast<RValue*>(sp), &result);
    return ReplaceArguments(sp, sp, argc, &result);
}

// The self a callv runs with when the method has no bound self.
QBObjectBase* SelfFromValue(const RValue* v, VMExecFrame* f) {
    switch (RValue_Kind(v)) {
        case KIND_OBJECT: return v->obj ? v->obj : f->self;
        case KIND_PTR: return v->ptr ? static_cast<QBObjectBase*>(v->ptr) : f->self;
        case KIND_REF: {
            QBObjectBase* o = InstanceWorld_Get().FindById(int32_t(uint32_t(uint64_t(v->i64))));
            return o ? o : f->self;
        }
        default: return f->self;
    }
}

bool IsNumberLike(const RValue* v) {
    const uint32_t k = RValue_Kind(v);
    return k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL ||
           (k == KIND_REF && uint32_t(uint64_t(v->i64) >> 32) == kRefTypeScript);
}

// The declared parameter count of a function object ("length"), 0 without one.
int32_t DeclaredLength(const CScriptRef* m) {
    const RValue* declared = m->FindMember("length");
    if (!declared) return 0;
    switch (RValue_Kind(declared)) {
        case KIND_NUMBER: return Real_TruncToInt32(declared->real);
        case KIND_INT32: return declared->i32;
        case KIND_INT64: return int32_t(declared->i64);
        default: return 0;
    }
}

// The arguments a bound method puts before the call's own: the array in "[[BoundArgs]]".
const RValueArray* BoundArguments(const CScriptRef* m) {
    const RValue* held = m->FindMember("[[BoundArgs]]");
    return held && RValue_Kind(held) == KIND_ARRAY && held->arr && held->arr->length > 0 ? held->arr : nullptr;
}

// The bytecode unit a script method runs, null when it has none.
CCode* MethodUnit(const CScriptRef* m) {
    CScript* script = m->functionId >= kScriptIdBase ? Script_GetByIndex(m->functionId - kScriptIdBase)
                                                     : static_cast<CScript*>(m->script);
    if (script && !script->code && !script->compiled) script->PrepareCode();
    if (!script || !script->code || !script->code->buffer || script->code->buffer->size <= 0) return nullptr;
    return script->code;
}

// A bytecode method: the bound arguments go before the given argc (which keep their slots, so the
// result still takes the last given one's), declared parameters not given are undefined, and the
// callee's Locals object is linked to the method's captured scope.
uint8_t* CallBytecodeMethod(CScriptRef* m, CCode* code, QBObjectBase* self, bool bound, int32_t argc, uint8_t* args,
                            VMExecFrame* f) {
    const RValueArray* extra = bound ? BoundArguments(m) : nullptr;
    const int32_t b = extra ? extra->length : 0;
    const int32_t n = std::max(b + argc, DeclaredLength(m));
    if (n > argc) {
        const int64_t added = 16 * int64_t(n - argc);
        while (args - added - int64_t(sizeof(VMStackHeader)) - VM_STACK_GUARD < f->stackMemory + VM_STACK_MARGIN)
            args = VM_GrowStack(f, args);
        uint8_t* base = args - added;
        std::memmove(base + 16 * int64_t(b), args, size_t(16) * size_t(argc));
        auto* values = reinterpret_cast<RValue*>(base);
        for (int32_t i = 0; i < b; ++i) RValue_CopyInit(&values[i], &extra->elements[i]);
        for (int32_t i = b + argc; i < n; ++i) values[i] = Undefined();
        args = base;
    }
    uint8_t* sp = VM_CallScript(code, n, args, f, self);
    if (f->locals && f->localsOwned == 0) {
        const bool hasScope = RValue_Kind(&m->scope) == KIND_OBJECT && m->scope.obj;
        Object_SetOuterScope(f->locals, hasScope ? m->scope.obj : nullptr);
        // Flag bit 1: a method made in the unit captured these Locals; the collector frees them.
        if (code->flags & 2) f->localsOwned = 1;
    }
    return sp;
}

// Calls the method object m; the callee and self slots above the arguments are already released.
uint8_t* CallMethod(CScriptRef* m, const RValue* selfValue, int32_t argc, uint8_t* sp, uint8_t* args, VMExecFrame* f) {
    const bool bound = RValue_Kind(&m->boundSelf) == KIND_OBJECT && m->boundSelf.obj;
    QBObjectBase* self = bound ? m->boundSelf.obj : SelfFromValue(selfValue, f);
    if (!bound && m->routine && RValue_Kind(selfValue) == KIND_REF && self == f->self)
        Error_Raise("Unable to get object for index %d\n", int32_t(uint32_t(uint64_t(selfValue->i64))));
    if (!m->routine && !m->compiled) {
        if (CCode* code = MethodUnit(m)) return CallBytecodeMethod(m, code, self, bound, argc, args, f);
        if (m->functionId >= kScriptIdBase) return CallScriptIndex(m->functionId - kScriptIdBase, argc, sp, args, f, self);
    }
    if (!m->routine && !m->compiled && m->functionId < 0) {
        Error_Raise("Invalid callv target #1");
        RValue none = Undefined();
        return ReplaceArguments(sp, args, argc, &none);
    }
    // A function object that declares more parameters than given sees the rest undefined.
    const int32_t length = std::max(argc, DeclaredLength(m));
    std::vector<RValue> padded;
    RValue* values = reinterpret_cast<RValue*>(args);
    if (length > argc) {
        padded.assign(values, values + argc);
        padded.resize(size_t(length), Undefined());
        values = padded.data();
    }
    RValue result = Undefined();
    {
        GCContextScope context(nullptr);
        Method_CallObject(self, f->other, &result, m, length, values);
    }
    return ReplaceArguments(sp, args, argc, &result);
}

uint8_t* CallValue(uint32_t word, uint8_t* sp, VMExecFrame* f) {
    const int32_t argc = int32_t(word & 0xFFFF);
    if (Underflow(sp + 32 + 16 * int64_t(argc), f)) return sp;
    RValue callee, selfValue;
    std::memcpy(&callee, sp, sizeof callee);
    std::memcpy(&selfValue, sp + 16, sizeof selfValue);
    uint8_t* args = sp + 32;
    RValue made = Undefined();
    if (IsNumberLike(&callee)) {
        const int32_t id = RValue_ToInt32(&callee);
        if (RValue_IsCallable(&callee)) Method_Create(&made, &callee, f->self);
        else Error_Raise("attempting to call invalid function with script index %d", id);
    }
    const RValue* target = RValue_Kind(&made) == KIND_OBJECT ? &made : &callee;
    uint8_t* out;
    if (RValue_Kind(target) == KIND_OBJECT && target->obj && target->obj->kind == OBJECT_KIND_METHOD) {
        out = CallMethod(static_cast<CScriptRef*>(target->obj), &selfValue, argc, sp, args, f);
    } else {
        if (RValue_Kind(&callee) == KIND_UNSET) Exception_ThrowReferenceError("Invalid callv target");
        else if (!IsNumberLike(&callee) && !VM_BadRefsIgnored()) Error_Raise("Invalid callv target #2");
        RValue none = Undefined();
        out = ReplaceArguments(sp, args, argc, &none);
    }
    RValue_Release(&callee);
    RValue_Release(&selfValue);
    RValue_Release(&made);
    return out;
}

// A returned item of the given type as a value (the ref of a string moves with it).
RValue ItemAsValue(const uint8_t* at, uint32_t type) {
    RValue v{};
    switch (type) {
        case VM_DOUBLE: v.real = VM_Read<double>(at); v.kind = KIND_NUMBER; break;
        case VM_FLOAT: v.real = VM_Read<float>(at); v.kind = KIND_NUMBER; break;
        case VM_INT: v.real = VM_Read<int32_t>(at); v.kind = KIND_NUMBER; break;
        case VM_LONG: v.i64 = VM_Read<int64_t>(at); v.kind = KIND_INT64; break;
        case VM_BOOL: v.real = VM_Read<int32_t>(at) ? 1 : 0; v.kind = KIND_BOOL; break;
        case VM_STRING: v.str = VM_Read<RValueString*>(at); v.kind = KIND_STRING; break;
        case VM_VALUE: std::memcpy(&v, at, sizeof v); break;
        default: v.kind = KIND_UNDEFINED; break;
    }
    return v;
}

}  // namespace

uint8_t* VM_DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    switch (VM_Type1(word)) {
        case VM_INT: return CallById(VM_Read<int32_t>(operand), int32_t(word & 0xFFFF), sp, f);
        case VM_VALUE: return CallValue(word, sp, f);
        default: VM_Error(f, "DoCall :: Execution Engine type error"); return sp;
    }
}

uint8_t* VM_CallBuiltinConst(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const int32_t argc = int32_t(word & 0xFFFF);
    if (Underflow(sp + 16 * int64_t(argc), f)) return sp;
    return CallBuiltin(VM_Read<int32_t>(operand), argc, sp, f);
}

uint8_t* VM_CallScriptConst(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const int32_t argc = int32_t(word & 0xFFFF);
    if (Underflow(sp + 16 * int64_t(argc), f)) return sp;
    return CallScriptIndex(VM_Read<int32_t>(operand) - kScriptIdBase, argc, sp, sp, f, nullptr);
}

uint8_t* VM_DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    if (f->CallDepth() == 0) {
        f->pc = f->codeSize;  // the run ends; its result is the top value
        return sp;
    }
    const uint32_t type = VM_Type1(word);
    if (Underflow(sp + VM_SlotSize(type), f)) return sp;
    RValue item = ItemAsValue(sp, type);
    uint8_t* slot = VM_ReturnFromCall(f);
    std::memcpy(slot, &item, sizeof item);
    return slot;
}

uint8_t* VM_DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    if (f->CallDepth() == 0) {
        f->pc = f->codeSize;
        return sp;
    }
    uint8_t* slot = VM_ReturnFromCall(f);
    VM_Write(slot, Undefined());
    return slot;
}
