/*
 * Builds the objects that stand for callable functions and runs them. Method_Create either copies
 * the code and scope of an existing method or takes a plain function number, and can bind the
 * result to an object. Method_TryCallOnSelf picks the self and runs the routine or the compiled
 * body inside a GC context. Method objects take their prototype from the core state, where it is
 * made on first use.
 */
#include "runner/core/method.h"

#include <vector>

#include "runner/core/core_state.h"
#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/method_invoke.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/base/console.h"

namespace {
CorePrototypes& MethodPrototypes() { return Core_State().prototypes; }
}  // namespace

QBObjectBase* Method_Prototype() {
    // While makingMethod is set this returns null instead of starting a second prototype, which
    // ends the recursion when building "toString" comes back here.
    if (MethodPrototypes().method || MethodPrototypes().makingMethod) return MethodPrototypes().method;
    MethodPrototypes().makingMethod = true;
    QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
    p->className = "[[Method]]";
    p->getOwnProperty = JS_GetOwnMember;
    // Rooted before the function below is created, because so far only the local pointer refers to
    // it.
    GC_AddRoot(p);
    // Its own "toString" function has no prototype: the holder is still empty while it is made.
    p->SetMemberObject("toString", JS_CreateFunction(Method_ToString, 0, false), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    MethodPrototypes().method = p;
    MethodPrototypes().makingMethod = false;
    return p;
}

// Clears the pointer only and leaves the GC root alone; the next Method_Prototype call builds a
// new prototype.
void Method_ForgetPrototype() { MethodPrototypes().method = nullptr; }

CScriptRef::CScriptRef(uint32_t slotCount_, uint32_t defaultMemberKind_) : QBObjectBase(slotCount_, defaultMemberKind_) {
    kind = OBJECT_KIND_METHOD;
    // Both values must be valid before GC_RegisterNew, since GCMark and the destructor read them.
    RValue_InitUnset(&scope);
    RValue_InitUnset(&boundSelf);
    scope.flags = boundSelf.flags = 0;
    QBObjectBase* proto = Method_Prototype();
    GC_RegisterNew(this);
    prototype = proto;
    GC_WriteBarrier(this, proto);
}

CScriptRef::~CScriptRef() {
    RValue_Destroy(&scope);
    RValue_Destroy(&boundSelf);
}

// References held outside the member map have to be pushed here; a new one left out could be
// collected while the method still uses it.
bool CScriptRef::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    GC_PushMarkValue(&scope);
    GC_PushMarkValue(&boundSelf);
    GC_PushMark(statics, false);
    return true;
}

void CScriptRef::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

// Unlike GCFree, this does not clear weak references, and it passes the deferred list on to
// ReleaseMembers. The destructor still releases scope and boundSelf on the calling thread.
void CScriptRef::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

void Builtin_CallRoutine(void* routine, RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (!routine) return;
    reinterpret_cast<BuiltinRoutine>(routine)(result, self, other, argc, args);
}

QBObjectBase* ScriptRef_New() { return new CScriptRef(ObjectPool_DefaultMemberCount()); }

// The source method's own boundSelf is not copied: wrapping a bound method with a null self gives
// an unbound one.
RValue* Method_Create(RValue* v, const RValue* function, QBObjectBase* self) {
    auto* ref = new CScriptRef(ObjectPool_DefaultMemberCount());
    if (function && RValue_Kind(function) == KIND_OBJECT && function->obj && function->obj->kind == OBJECT_KIND_METHOD) {
        auto* from = static_cast<CScriptRef*>(function->obj);
        ref->routine = from->routine;
        ref->compiled = from->compiled;
        ref->script = from->script;
        ref->functionId = from->functionId;
        ref->statics = from->statics;
        ref->hasInstance = from->hasInstance;
        ref->construct = from->construct;
        ref->flags |= from->flags & OBJECT_FLAG_CONSTRUCTOR;
        GC_WriteBarrier(ref, from->statics);
        GC_PushContext(ref);
        RValue_CopyInit(&ref->scope, &from->scope);
        GC_PopContext(1);
    } else if (function) {
        // A real is cut toward zero, so 12.9 selects function 12. Kinds not listed here leave
        // functionId as constructed.
        uint32_t k = RValue_Kind(function);
        if (k == KIND_NUMBER || k == KIND_BOOL) ref->functionId = static_cast<int32_t>(function->real);
        else if (k == KIND_INT32 || k == KIND_REF) ref->functionId = function->i32;
        else if (k == KIND_INT64) ref->functionId = static_cast<int32_t>(function->i64);
    }
    if (self) {
        RValue_InitObject(&ref->boundSelf, self);
        GC_WriteBarrier(ref, self);
    }
    RValue_InitObject(v, ref);
    v->flags = 0;
    return v;
}

bool Method_IsCallable(const RValue* value) {
    return value && RValue_Kind(value) == KIND_OBJECT && value->obj && value->obj->kind == OBJECT_KIND_METHOD;
}

// Returns 1, with result untouched, when value is not a method object, and 0 once it has been
// accepted as one, even if it has neither a routine nor a compiled body.
int Method_TryCallOnSelf(QBObjectBase* object, RValue* result, const RValue* value, int argc, RValue* args) {
    if (!Method_IsCallable(value)) return 1;
    auto* ref = static_cast<CScriptRef*>(value->obj);
    QBObjectBase* self = object;
    // A bound self wins over the object of the call, which is still passed as other: a method
    // bound to A and called on B sees self A and other B.
    if (RValue_Kind(&ref->boundSelf) == KIND_OBJECT && ref->boundSelf.obj) self = ref->boundSelf.obj;
    LocalValue scratch;
    // The callee is given somewhere to write even when the caller wants no result.
    RValue* out = result ? result : scratch.get();
    if (ref->routine) {
        GC_PushContext(self);
        ref->routine(out, self, object, argc, args);
        GC_PopContext(1);
    } else if (ref->compiled) {
        // Compiled bodies take pointers to the arguments, not the array itself. They point into
        // args, so a write through one changes the caller's value.
        std::vector<RValue*> pointers(argc > 0 ? size_t(argc) : 0);
        for (int i = 0; i < argc; ++i) pointers[size_t(i)] = &args[i];
        GC_PushContext(self);
        ArrayOwnerScope owner(Array_OwnerToken(self));  // the method's frame
        ref->compiled(self, object, out, argc, pointers.data());
        GC_PopContext(1);
    } else {
        Console_PrintfDebug("method call: bytecode scripts need the interpreter; not called\n");
    }
    return 0;
}
