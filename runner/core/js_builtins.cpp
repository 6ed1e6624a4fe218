/*
 * Implements language constructs as built-in functions that share one signature: they read args,
 * write their answer to result and report misuse through Error_Raise or a thrown ReferenceError.
 * JS_RegisterBuiltins hands the table that maps internal names to handlers to the built-in
 * registry. Script structs are built by F_NewVHLObject, which creates the object, finds or makes
 * the constructor method and then invokes it, whereas F_New leaves the whole job to a function's
 * native construct hook. Values such as self, other and global go through SetObject.
 */
#include "runner/core/js_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/js_convert.h"
#include "runner/core/js_object.h"
#include "runner/core/method_invoke.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/core/script_exception.h"
#include "runner/core/with_block.h"
#include "runner/core/base/console.h"

namespace {


// Releases the old content of result before overwriting it, so result must already hold a valid
// value.
void SetObject(RValue* result, QBObjectBase* o) {
    RValue_Destroy(result);
    RValue_InitObject(result, o);
    result->flags = 0;
}

// Truth is stored as 1 or 0 in the real field, which is where JS_ToNumber and JS_ToString read a
// KIND_BOOL value.
void SetBool(RValue* result, bool b) {
    RValue_Destroy(result);
    result->real = b ? 1 : 0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

bool IsFunction(const RValue* v) { return RValue_Kind(v) == KIND_OBJECT && v->obj && v->obj->kind == OBJECT_KIND_METHOD; }

void F_This(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue*) { SetObject(result, self); }
void F_Other(RValue* result, QBObjectBase*, QBObjectBase* other, int, RValue*) { SetObject(result, other); }
void F_Global(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetObject(result, Variable_GlobalObject()); }
void F_NullObject(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetObject(result, nullptr); }
void F_Null(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_Destroy(result);
    result->i64 = 0;
    result->flags = 0;
    result->kind = KIND_NULL;
}

void F_Print(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    LocalValue text;
    JS_ToString(text.get(), argc > 0 ? &args[0] : nullptr);
    // The conversion of an object can fail and leave the text unset; an empty line is printed
    // then.
    Console_Printf("%s\n", RValue_Kind(text.get()) == KIND_STRING ? RValueString_Text(text->str) : "");
}

void F_Fail(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    LocalValue text;
    // With no argument the error text becomes "undefined".
    RValue undefined = {{0}, 0, KIND_UNDEFINED};
    JS_ToString(text.get(), argc > 0 ? &args[0] : &undefined);
    Error_RaiseText(RValue_Kind(text.get()) == KIND_STRING ? RValueString_Text(text->str) : "");
}

// A target that designates no instance yields a null value, not an error.
void F_GetInstance(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    QBObjectBase* i = Instance_FirstOfTarget(self, other, Arg_GetInt32(args, argc, 0));
    if (i) SetObject(result, i);
    else F_Null(result, self, other, 0, nullptr);
}

void F_CopyStatic(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // Links the running bytecode function's statics to its parent's: there is no bytecode here.
    Console_PrintfDebug("no bytecode interpreter: @@CopyStatic@@ does nothing\n");
}
}  // namespace

// Null counts as "object", as in JavaScript, and a method object is told apart from other objects
// as "function". Kinds without a case, such as KIND_ARRAY, give "[[unknown]]".
const char* JS_TypeofText(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_REF:
        return "number";
    case KIND_STRING:
        return "string";
    case KIND_UNDEFINED:
    case KIND_UNSET:
        return "undefined";
    case KIND_OBJECT:
        return v->obj && v->obj->kind == OBJECT_KIND_METHOD ? "function" : "object";
    case KIND_NULL:
        return "object";
    case KIND_BOOL:
        return "boolean";
    default:
        return "[[unknown]]";
    }
}

void F_Typeof(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue undefined = {{0}, 0, KIND_UNDEFINED};
    RValue_AssignString(result, JS_TypeofText(argc > 0 ? &args[0] : &undefined));
}

// Opens a with block over target just long enough to see which instance it would visit first, then
// closes it. With_Begin and With_End work on local copies, so the caller's self and other stay
// unchanged.
QBObjectBase* Instance_FirstOfTarget(QBObjectBase* self, QBObjectBase* other, int target) {
    WithIterator it;
    RValue t{};
    RValue_AssignReal(&t, target);
    QBObjectBase* s = self;
    QBObjectBase* o = other;
    // Read before With_End, which also receives the address of s and may change it.
    QBObjectBase* first = With_Begin(&it, &s, &o, &t) > 0 ? s : nullptr;
    With_End(&it, &s, &o);
    // A target can lead to an object that is no instance, such as a struct; that counts as not
    // found.
    if (first && Object_Kind(first) != OBJECT_KIND_INSTANCE) return nullptr;
    return first;
}

// args[0] designates the constructor and the rest are its arguments. The object is placed in
// result first, then given its prototype, bound self and class name, and the constructor body runs
// last so that it sees a finished set-up.
void F_NewVHLObject(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    JS_CreateObject(result);
    QBObjectBase* made = result->obj;
    RValue unset{};
    RValue_InitUnset(&unset);
    RValue* arg0 = argc > 0 ? &args[0] : &unset;
    LocalValue constructor(*arg0);
    if (RValue_Kind(arg0) == KIND_UNSET) {
        Exception_ThrowReferenceError("Trying to find a constructor which does not exist");
    } else if (RValue_Kind(arg0) != KIND_OBJECT) {
        int id = Arg_GetInt32(args, argc, 0);
        // A numeric constructor must be the id of an existing script. Other numbers leave the
        // value as it is and end in the "isn't a function" error below.
        if (id >= kScriptIdBase && Script_Exists(id)) {
            QBObjectBase* global = Variable_GlobalObject();
            const char* name = Script_GetName(id);
            // The global member with the script's name acts as a cache: the first construction
            // stores the method there and later ones reuse it.
            RValue* member = global ? global->FindMember(name) : nullptr;
            if (member && RValue_Kind(member) != KIND_UNSET) {
                constructor = *member;
            } else {
                RValue function{};
                RValue_AssignReal(&function, id);
                RValue method;
                Method_Create(&method, &function, nullptr);
                if (CScript* s = Script_GetByIndex(id - kScriptIdBase)) {
                    auto* m = static_cast<CScriptRef*>(method.obj);
                    if (s->codeIndex < 0) m->flags |= OBJECT_FLAG_CONSTRUCTOR;
                    // The statics must be on the method before the object is set up, because they
                    // become its prototype below.
                    m->statics = s->GetStatics();
                    GC_WriteBarrier(m, m->statics);
                }
                if (global) global->SetMemberValue(name, &method, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
                *constructor = method;
            }
        }
    }
    if (!IsFunction(constructor.get())) {
        Error_Raise("Trying to construct something that isn't a function");
        return;
    }
    auto* f = static_cast<CScriptRef*>(constructor->obj);
    if (!(f->flags & OBJECT_FLAG_CONSTRUCTOR)) Error_Raise("target function for 'new' must be a constructor");
    // Set before the constructor is invoked, so members found through the statics are already
    // reachable from its body.
    made->prototype = f->statics;
    GC_WriteBarrier(made, f->statics);
    GCContextScope context(made);
    // f is shared between constructions, so the old binding is released and replaced by the object
    // now being built. The write barrier follows because f now refers to made.
    RValue_Destroy(&f->boundSelf);
    RValue_InitObject(&f->boundSelf, made);
    GC_WriteBarrier(f, made);
    // Only functions that are scripts lend their name; the prototype gets the same class name as
    // the object.
    if (f->functionId >= kScriptIdBase) {
        const char* name = Script_GetName(f->functionId);
        made->className = name;
        if (made->prototype) made->prototype->className = name;
    }
    LocalValue ignored;
    // The constructor's return value is discarded, so result remains the new object. The caller's
    // self is passed in the position of other. With argc 3 the body receives 2 arguments, starting
    // at args[1].
    Method_Invoke(ignored.get(), made, self, constructor.get(), argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

// Stores the arguments from last to first, each at its own index: three arguments go to 2, 1 and
// then 0. With no arguments the result is an empty array.
void F_NewVHLArray(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue_Destroy(result);
    result->arr = RValueArray::Create();
    result->flags = 0;
    result->kind = KIND_ARRAY;
    GCContextScope context(self);
    for (int i = argc - 1; i >= 0; --i) RValue_ArrayStoreAt(result, &args[i], self, i);
}

// Arguments come in name and value pairs: ("a", 1, "b", 2) gives a = 1 and b = 2. If a name occurs
// twice, the later value overwrites the earlier one in the same cell.
void F_NewObject(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    JS_CreateObject(result);
    QBObjectBase* made = result->obj;
    GCContextScope context(made);
    RValue undefined = {{0}, 0, KIND_UNDEFINED};
    for (int i = 0; i < argc; i += 2) {
        LocalValue name;
        JS_ToString(name.get(), &args[i]);
        // A name whose conversion gave no string is skipped together with its value.
        if (RValue_Kind(name.get()) != KIND_STRING) continue;
        // An odd count leaves the last name without a value: it is undefined.
        const RValue* value = i + 1 < argc ? &args[i + 1] : &undefined;
        RValue* cell = made->GetOrAddMember(RValueString_Text(name->str));
        RValue_Assign(cell, value);
        cell->flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
    }
}

// Builds an accessor object with two cells. Each cell takes the raw 64-bit payload of its argument
// but is marked KIND_ACCESSOR, so the argument's own kind is lost; a missing argument leaves 0.
void F_NewProperty(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    QBObjectBase* p = ObjectPool_Alloc(2, OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_ACCESSOR);
    auto store = [&](int slot, int arg) {
        RValue* cell = p->GetOrAddHashedMember(slot);
        cell->i64 = arg < argc ? args[arg].i64 : 0;
        cell->flags = 0;
        cell->kind = KIND_ACCESSOR;
        // The payload is copied by hand, so the collector must be told about the new reference
        // separately.
        if (arg < argc && RValue_Kind(&args[arg]) == KIND_OBJECT) GC_WriteBarrier(p, args[arg].obj);
    };
    // The order is swapped: slot 0 takes the second argument and slot 1 the first.
    store(0, 1);
    store(1, 0);
    SetObject(result, p);
}

// Checks from the outside in: the value exists, is an object, is a function and has a construct
// hook. The hook is then responsible for filling result, and it receives the arguments after the
// constructor.
void F_New(RValue* result, QBObjectBase*, QBObjectBase* other, int argc, RValue* args) {
    if (argc < 1 || RValue_Kind(&args[0]) == KIND_UNSET) {
        Exception_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    if (RValue_Kind(&args[0]) != KIND_OBJECT) {
        Error_Raise("Trying to construct something which isn't an object");
        return;
    }
    if (!IsFunction(&args[0])) {
        Error_Raise("Trying to construct something that isn't a function");
        return;
    }
    auto* f = static_cast<CScriptRef*>(args[0].obj);
    if (!f->construct) {
        Error_Raise("Trying to construct something that does not have a constructor");
        return;
    }
    GCContextScope context(f);
    f->construct(result, f, other, argc - 1, args + 1);
}

// Releases the value in the argument cell itself and leaves undefined there as well as in result.
// No member is looked up or removed.
void F_Delete(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc > 0) {
        RValue_Destroy(&args[0]);
        args[0].i64 = 0;
        args[0].kind = KIND_UNDEFINED;
    }
    RValue_Destroy(result);
    result->i64 = 0;
    result->kind = KIND_UNDEFINED;
}

// The operands arrive reversed: args[0] is the right-hand constructor and args[1] the left-hand
// value. If both are missing, the left one is reported.
void F_Instanceof(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue unset{};
    RValue_InitUnset(&unset);
    const RValue* constructor = argc > 0 ? &args[0] : &unset;
    const RValue* value = argc > 1 ? &args[1] : &unset;
    if (RValue_Kind(value) == KIND_UNSET) return Exception_ThrowReferenceError("lhs of instanceof does not exist");
    if (RValue_Kind(constructor) == KIND_UNSET) return Exception_ThrowReferenceError("rhs of instanceof does not exist");
    // Gives result a defined value before the exits below; a constructor with a null object
    // pointer simply answers false.
    SetBool(result, false);
    if (RValue_Kind(constructor) != KIND_OBJECT)
        return Error_Raise("Trying to look for instances of something which isn't an object");
    if (!constructor->obj) return;
    if (constructor->obj->kind != OBJECT_KIND_METHOD)
        return Error_Raise("Trying to find instances of something which isn't a function (2)");
    auto* f = static_cast<CScriptRef*>(constructor->obj);
    if (!f->hasInstance) return Error_Raise("Trying to find instances of something which isn't a function (1)");
    // The hook answers 1 for yes and 2 for a left side that is no object; other answers mean no.
    int answer = f->hasInstance(f, value);
    if (answer == 2) return Error_Raise("Left-hand side of instanceof is not an object");
    SetBool(result, answer == 1);
}

// Several names share a handler: the four failure names run F_Fail, and @@Global@@ and
// @@GlobalScope@@ both run F_Global.
constexpr BuiltinFunctionEntry kJsBuiltins[] = {
    {"@@NewVHLObject@@", F_NewVHLObject, 0},
    {"@@NewVHLArray@@", F_NewVHLArray, 0},
    {"@@This@@", F_This, 0},
    {"@@Global@@", F_Global, 0},
    {"@@try_hook@@", F_TryHook, 2},
    {"@@try_unhook@@", F_TryUnhook, 0},
    {"@@throw@@", F_Throw, 1},
    {"@@finish_catch@@", F_FinishCatch, 0},
    {"@@finish_finally@@", F_FinishFinally, 0},
    {"$PRINT", F_Print, 1},
    {"$FAIL", F_Fail, 1},
    {"$ERROR", F_Fail, 1},
    {"ERROR", F_Fail, 1},
    {"testFailed", F_Fail, 1},
    {"@@typeof@@", F_Typeof, 1},
    {"@@new@@", F_New, 1},
    {"@@delete@@", F_Delete, 1},
    {"exception_unhandled_handler", F_ExceptionUnhandledHandler, 1},
    {"@@instanceof@@", F_Instanceof, 2},
    {"@@Null@@", F_Null, 0},
    {"@@NullObject@@", F_NullObject, 0},
    {"@@Other@@", F_Other, 0},
    {"@@GetInstance@@", F_GetInstance, 1},
    {"@@GlobalScope@@", F_Global, 0},
    {"@@NewObject@@", F_NewObject, 0},
    {"@@NewProperty@@", F_NewProperty, 0},
    {"@@CopyStatic@@", F_CopyStatic, 1},
};

void JS_RegisterBuiltins() {
    Builtin_RegisterRows(kJsBuiltins);
}
