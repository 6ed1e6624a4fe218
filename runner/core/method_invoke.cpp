/*
 * Turns a callable value into a call. Method_Invoke builds an argument pointer array and passes it
 * to Method_InvokePtrs, which resolves the callee to a method object, wrapping a function id in a
 * temporary one, and resets the result. A compiled routine is then called directly, while other
 * methods get copied arguments and go through Method_CallObject. Both call paths let a bound self
 * replace the caller's and keep it as the collector context during the call.
 */
#include "runner/core/method_invoke.h"

#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/object_pool.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/core/base/console.h"

namespace {

// The type is the upper half of the 64-bit payload: 0x0000000500000007 gives 5.
uint32_t RefTypeOf(const RValue* v) { return static_cast<uint32_t>(static_cast<uint64_t>(v->i64) >> 32); }

bool IsNumberLike(uint32_t kind) { return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL; }

// Two separate ranges are valid. With 3000 built-ins, 2999 passes, 3000 to 99999 fail, and 100002
// passes only if that script exists.
bool IsFunctionId(int32_t id) { return id >= 0 && (id < Builtin_Count() || (id >= kScriptIdBase && Script_Exists(id))); }

// Resolves callee to a method object (a temporary one for function ids); null after raising.
CScriptRef* ResolveCallee(const RValue* callee, LocalValue& temporary) {
    uint32_t kind = RValue_Kind(callee);
    if (kind == KIND_REF && RefTypeOf(callee) != kRefTypeScript) {
        Error_Raise("argument is not a method, unable to call");
        return nullptr;
    }
    if (IsNumberLike(kind) || kind == KIND_REF) {
        int32_t id = RValue_ToInt32(callee);
        if (!IsFunctionId(id)) {
            Error_Raise("attempting to call invalid function with script index %d", id);
            Error_Raise("argument is not a method, unable to call");
            return nullptr;
        }
        RValue function{};
        RValue_AssignReal(&function, id);
        // made is a local, so its value is handed to the caller's temporary before the bare
        // pointer is returned; that temporary lives until Method_InvokePtrs ends.
        RValue made;
        Method_Create(&made, &function, nullptr);
        *temporary = made;
        return static_cast<CScriptRef*>(made.obj);
    }
    if (kind != KIND_OBJECT || !callee->obj || callee->obj->kind != OBJECT_KIND_METHOD) {
        Error_Raise("argument is not a method, unable to call");
        return nullptr;
    }
    return static_cast<CScriptRef*>(callee->obj);
}

// An unset boundSelf, or one holding a null object, falls back to the caller's self.
QBObjectBase* BoundSelf(CScriptRef* m, QBObjectBase* self) {
    return RValue_Kind(&m->boundSelf) == KIND_OBJECT && m->boundSelf.obj ? m->boundSelf.obj : self;
}
}  // namespace

void Method_CallObject(QBObjectBase* self, QBObjectBase* other, RValue* result, CScriptRef* m, int argc, RValue* args) {
    // Replaced before anything else, so that the collector context, the array owner and the callee
    // all see the bound object.
    self = BoundSelf(m, self);
    GCContextScope context(self);
    if (m->routine) {
        m->routine(result, self, other, argc, args);
    } else if (m->compiled) {
        // A negative argc gives an empty vector; the cast alone would turn -1 into a huge size.
        std::vector<RValue*> pointers(size_t(argc > 0 ? argc : 0));
        for (int i = 0; i < argc; ++i) pointers[size_t(i)] = &args[i];
        ArrayOwnerScope owner(Array_OwnerToken(self));  // the method's frame
        m->compiled(self, other, result, argc, pointers.data());
    } else if (m->functionId >= 0) {
        Script_CallById(m->functionId, self, other, argc, result, args);
    } else {
        // Scripts are called by id, so the record's index has to be searched for: a record found
        // at index 4 is called as 100004. A null record skips the loop.
        for (int i = 0; m->script && i < Script_GetCount(); ++i)
            if (Script_GetByIndex(i) == m->script) {
                Script_CallById(kScriptIdBase + i, self, other, argc, result, args);
                return;
            }
        Console_PrintfDebug("method has nothing to call\n");
    }
}

RValue* Method_Invoke(RValue* result, QBObjectBase* self, QBObjectBase* other, const RValue* callee, int argc, RValue* args) {
    std::vector<RValue*> pointers(size_t(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) pointers[size_t(i)] = &args[i];
    return Method_InvokePtrs(self, other, result, argc, callee, pointers.data());
}

RValue* Method_InvokePtrs(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, const RValue* callee, RValue** args) {
    if (argc < 0) argc = 0;
    LocalValue temporary;
    CScriptRef* m = ResolveCallee(callee, temporary);
    if (!m) return result;
    // Reached only with a resolved callee, so a failed call leaves result as it was. Clearing it
    // first means a callee that writes nothing returns undefined.
    RValue_Destroy(result);
    result->i64 = 0;
    result->flags = 0;
    result->kind = KIND_UNDEFINED;
    // Compiled routines already take argument pointers, so they receive the caller's own values
    // and no copies are made.
    if (m->compiled) {
        QBObjectBase* s = BoundSelf(m, self);
        GCContextScope context(s);
        ArrayOwnerScope owner(Array_OwnerToken(s));  // the method's frame
        m->compiled(s, other, result, argc, args);
        return result;
    }
    // Copies with references: the callee may keep or overwrite its arguments.
    std::vector<RValue> copies(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) RValue_CopyInit(&copies[size_t(i)], args[i]);
    // Gives back the copies' references on every way out, also when the call throws. It is
    // declared after copies, so it runs while the vector still exists.
    struct Release {
        std::vector<RValue>& values;
        ~Release() {
            for (RValue& v : values) RValue_Destroy(&v);
        }
    } release{copies};
    Method_CallObject(self, other, result, m, argc, copies.data());
    return result;
}

// Accepts the same kinds of value as ResolveCallee, but raises no error and makes no temporary
// method.
bool RValue_IsCallable(const RValue* v) {
    if (!v) return false;
    uint32_t kind = RValue_Kind(v);
    if (kind == KIND_OBJECT) return v->obj && v->obj->kind == OBJECT_KIND_METHOD;
    if ((kind == KIND_REF && RefTypeOf(v) == kRefTypeScript) || kind == KIND_NUMBER || kind == KIND_INT32 ||
        kind == KIND_INT64 || kind == KIND_BOOL)
        return IsFunctionId(RValue_ToInt32(v));
    return false;
}

RValue* Method_CreateFromRoutine(RValue* v, CompiledRoutine routine, QBObjectBase* self) {
    auto* m = static_cast<CScriptRef*>(ScriptRef_New());
    if (self) {
        RValue_InitObject(&m->boundSelf, self);
        GC_WriteBarrier(m, self);
    }
    m->compiled = routine;
    // A routine that no script owns keeps functionId -1 and null statics, and can still be called
    // through compiled.
    if (CScript* s = Script_FindByFunction(reinterpret_cast<const void*>(routine))) {
        if (s->codeIndex < 0) m->flags |= OBJECT_FLAG_CONSTRUCTOR;
        m->statics = s->GetStatics();
        GC_WriteBarrier(m, m->statics);
        // The id is the base plus the index, so index 12 gives 100012. Calls test compiled before
        // functionId, so here the id mainly serves Method_ToString.
        for (int i = 0; i < Script_GetCount(); ++i)
            if (Script_GetByIndex(i) == s) m->functionId = kScriptIdBase + i;
    }
    RValue_InitObject(v, m);
    v->flags = 0;
    return v;
}

void Method_ToString(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    const char* name = nullptr;
    if (self && self->kind == OBJECT_KIND_METHOD) {
        auto* m = static_cast<CScriptRef*>(self);
        // The name is looked up by script id, then by built-in index, then through the script
        // owning the compiled routine. A script named foo gives "function foo"; a null or empty
        // name leaves just "function".
        int32_t id = m->functionId;
        if (id >= kScriptIdBase && Script_Exists(id)) name = Script_GetName(id);
        else if (const BuiltinFunctionEntry* e = Builtin_EntryAt(id)) name = e->name;
        else if (CScript* s = m->compiled ? Script_FindByFunction(reinterpret_cast<const void*>(m->compiled)) : nullptr)
            name = s->name;
    }
    std::string text = "function";
    if (name && *name) text.append(" ").append(name);
    RValue_AssignString(result, text.c_str());
}
