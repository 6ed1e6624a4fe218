// method, method_call, method_get_index and method_get_self.
#include <vector>

#include "runner/builtins/array_range.h"
#include "runner/builtins/method_index.h"
#include "runner/builtins/type_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/js_convert.h"
#include "runner/core/js_object.h"
#include "runner/core/method_cache.h"
#include "runner/core/method_invoke.h"
#include "runner/builtins/standins/instance_target.h"
#include "runner/core/ref_types.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/script.h"

namespace {
// The one context id that may resolve to no instance without an error; the method is then left
// unbound.
constexpr int32_t kUnboundContext = -16;

// Packs the type into the high 32 bits and the index into the low 32. The index is unsigned so
// that a negative one cannot spread its sign bits over the type.
void SetRef(RValue* result, uint32_t type, uint32_t index) {
    result->i64 = static_cast<int64_t>((uint64_t(type) << 32) | index);
    result->flags = 0;
    result->kind = KIND_REF;
}

// A null self leaves boundSelf as it was. Otherwise the old value is released before it is
// overwritten, and the write barrier tells the collector that m now refers to self.
void Bind(CScriptRef* m, QBObjectBase* self) {
    if (!self) return;
    RValue_Destroy(&m->boundSelf);
    RValue_InitObject(&m->boundSelf, self);
    GC_WriteBarrier(m, self);
}

// A new method over script s (script id id), bound to self when given.
CScriptRef* NewScriptMethod(CScript* s, int32_t id, QBObjectBase* self) {
    auto* m = static_cast<CScriptRef*>(ScriptRef_New());
    m->className = "method";
    m->functionId = id;
    m->statics = s->GetStatics();
    GC_WriteBarrier(m, m->statics);
    if (s->codeIndex & kScriptCodeIndexConstructor) m->flags |= OBJECT_FLAG_CONSTRUCTOR;
    // Must run before the test of s->code below, which decides whether the method runs through the
    // script or through its compiled routine. When both exist, the script wins.
    if (!s->code && !s->compiled) s->PrepareCode();  // a bytecode script gets its code unit
    if (s->code) m->script = s;
    else if (s->compiled) m->compiled = reinterpret_cast<CompiledRoutine>(s->compiled->function);
    Bind(m, self);
    return m;
}

// The script a method object runs, or null for a built-in function or a bare routine.
CScript* ScriptOf(const CScriptRef* m) {
    if (m->script) return static_cast<CScript*>(m->script);
    // A method holding only a routine address is traced back to its script through that address;
    // the function id is the last resort.
    if (m->compiled) return Script_FindByFunction(reinterpret_cast<const void*>(m->compiled));
    if (m->functionId >= kScriptIdBase) return Script_GetByIndex(m->functionId - kScriptIdBase);
    return nullptr;
}

// method() with a function object.
void MethodFromObject(RValue* result, QBObjectBase* function, QBObjectBase* self) {
    // Anything but a method object leaves the result untouched.
    if (!function || function->kind != OBJECT_KIND_METHOD) return;
    const auto* f = static_cast<const CScriptRef*>(function);
    if (CScript* s = ScriptOf(f)) {
        const int32_t id = f->functionId >= kScriptIdBase ? f->functionId : -1;
        // Rebinding builds a new method, so the one passed in keeps its own self and other holders
        // of it notice nothing.
        RValue_InitObject(result, NewScriptMethod(s, id, self));
    } else if (f->compiled) {
        // A compiled function outside the script table still takes the new self.
        Method_CreateFromRoutine(result, f->compiled, self);
    } else {
        // With neither a script nor a routine to wrap, the same object is handed back with the
        // binding it already has.
        RValue_InitObject(result, function);
    }
    result->flags = 0;
}

// method() with a function id; null when n names nothing.
QBObjectBase* MethodFromId(int32_t n, QBObjectBase* self) {
    if (n == -1) return nullptr;
    // Only the low 24 bits are compared, so 0x1000005 and 5 name the same built-in, provided there
    // are more than five. This test precedes the script lookup, so built-ins win over scripts for
    // such numbers.
    if ((n & 0xFFFFFF) < Builtin_Count()) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(n & 0xFFFFFF);
        CScriptRef* f = JS_CreateFunction(e->handler, e->argCount, false);
        f->functionId = n & 0xFFFFFF;
        Bind(f, self);
        return f;
    }
    // An id with this bit set that matched no built-in must stop here, or it would be looked up as
    // a script.
    if (n & 0x1000000) return nullptr;
    // From kScriptIdBase upwards the number is a position in the script table; below it, it is a
    // code index.
    CScript* s = n >= kScriptIdBase ? Script_GetByIndex(n - kScriptIdBase) : Script_FindByCodeIndex(n);
    if (!s) return nullptr;
    // A script found by code index still needs its table id, so the loop searches for it and stops
    // at the first match. The id stays -1 if the script is not in the table.
    int32_t id = n >= kScriptIdBase ? n : -1;
    for (int i = 0; id < 0 && i < Script_GetCount(); ++i)
        if (Script_GetByIndex(i) == s) id = kScriptIdBase + i;
    return NewScriptMethod(s, id, self);
}

// The method value's object, or null after JS_IsCallable refused it (kinds it does not know raise).
const CScriptRef* CallableArg(int argc, const RValue* args) {
    // The check comes before the cast below, so the object pointer is read only from a value that
    // JS_IsCallable accepted.
    if (argc < 1 || !JS_IsCallable(&args[0])) return nullptr;
    return static_cast<const CScriptRef*>(args[0].obj);
}
}  // namespace

void F_Method(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    // Stands in for a missing argument, so a call without a context behaves like one with an
    // undefined context.
    static const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};
    const RValue* context = argc > 0 ? &args[0] : &kUndefined;
    const RValue* function = argc > 1 ? &args[1] : &kUndefined;
    QBObjectBase* bound = nullptr;
    switch (RValue_Kind(context)) {
    case KIND_UNDEFINED: break;
    case KIND_OBJECT: bound = context->obj; break;
    default: {
        const int32_t id = Arg_GetInt32(context, 1, 0);
        // Any context that is neither undefined nor an object is read as an instance id, resolved
        // relative to self and other.
        bound = InstanceTarget_First(id, self, other);
        if (!bound && id != kUnboundContext) {
            Error_Raise("Unable to find instance for id %d", id);
            return;
        }
    }
    }
    if (RValue_Kind(function) == KIND_OBJECT) {
        MethodFromObject(result, function->obj, bound);
        return;
    }
    const int32_t n = Arg_GetInt32(function, 1, 0);
    // Only unbound methods are cached. A bound one belongs to its self, and since the cache is
    // keyed by n alone, sharing it would give one caller's self to another. Repeated unbound
    // requests for the same n can thus return the same object.
    if (!bound) {
        if (QBObjectBase* cached = MethodCache_Find(n)) {
            RValue_InitObject(result, cached);
            result->flags = 0;
            return;
        }
    }
    QBObjectBase* made = MethodFromId(n, bound);
    // A number that names nothing leaves the result untouched and adds nothing to the cache.
    if (!made) return;
    if (!bound) MethodCache_Insert(n, made);
    RValue_InitObject(result, made);
    // Built-in function values carry flags word 1.
    result->flags = (n & 0xFFFFFF) < Builtin_Count() ? 1 : 0;
}

void F_MethodCall(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (argc < 2) return;
    if (args[1].kind != KIND_ARRAY) {
        Error_Raise("method_call : argument 1 must be an array");
        return;
    }
    const RValueArray* array = args[1].arr;
    // A null array pointer counts as an empty array, so the method is then called without
    // arguments.
    const int32_t length = array ? array->length : 0;
    const int32_t offset = argc > 2 ? Arg_GetInt32(args, argc, 2) : 0;
    // Without a count the whole array length is requested, and Array_ResolveRange settles it
    // against the offset.
    const int32_t count = argc > 3 ? Arg_GetInt32(args, argc, 3) : length;
    const ArrayRange range = Array_ResolveRange(length, offset, count);
    // Own copies: the callee may change or release the array while it runs.
    std::vector<RValue> values(size_t(range.count > 0 ? range.count : 0));
    // range.At translates the running position k into an element index, so values is filled from 0
    // whatever the offset.
    for (int32_t k = 0; k < range.count; ++k) RValue_CopyInit(&values[size_t(k)], &array->elements[range.At(k)]);
    // Releases the copies on every way out of the function, including an exception thrown by the
    // callee. It is declared after values, so it runs before the vector frees its storage.
    struct Release {
        std::vector<RValue>& v;
        ~Release() {
            for (RValue& x : v) RValue_Destroy(&x);
        }
    } release{values};
    Method_Invoke(result, self, other, &args[0], int(values.size()), values.data());
}

void F_MethodGetIndex(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (!CallableArg(argc, args)) return;
    SetRef(result, kRefTypeScript, static_cast<uint32_t>(Method_GetIndex(&args[0])));
}

void F_MethodGetSelf(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const CScriptRef* m = CallableArg(argc, args);
    // An unbound method, or one whose self is not an object, leaves the result untouched.
    if (!m || RValue_Kind(&m->boundSelf) != KIND_OBJECT || !m->boundSelf.obj) return;
    QBObjectBase* bound = m->boundSelf.obj;
    // An instance is returned as a reference holding its id, while other objects are returned
    // directly.
    if (bound->kind == OBJECT_KIND_INSTANCE) {
        SetRef(result, kRefTypeInstance, static_cast<uint32_t>(InstanceWorld_Get().Id(bound)));
        return;
    }
    RValue_InitObject(result, bound);
    result->flags = 0;
}
