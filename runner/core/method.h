#pragma once
// Method and function values (object kind 3): a native routine, a compiled routine or a script
// record, with an optional bound self. Every one has the shared "[[Method]]" prototype.
#include "runner/core/object.h"

// The built-in routine signature: (result, self, other, argument count, arguments).
using BuiltinRoutine = void (*)(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// The compiled-script signature: (self, other, result, argument count, argument pointers).
using CompiledRoutine = RValue* (*)(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);
// has-instance hook: 0 no, 1 yes, 2 the value is not an object.
using HasInstanceHook = int (*)(QBObjectBase* function, const RValue* value);
using ConstructHook = void (*)(RValue* result, QBObjectBase* function, QBObjectBase* other, int argc, RValue* args);

class CScriptRef : public QBObjectBase {
public:
    explicit CScriptRef(uint32_t slotCount = 0, uint32_t defaultMemberKind = OBJECT_DEFAULT_KIND_UNSET);
    ~CScriptRef() override;

    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    BuiltinRoutine routine = nullptr;    // a built-in's body; null for script methods
    CompiledRoutine compiled = nullptr;  // a compiled script's body; null when it runs bytecode or a built-in
    void* script = nullptr;              // the bytecode script record, when the method runs bytecode
    int32_t functionId = -1;             // the built-in index or script id the method was made from
    RValue scope;                        // its object becomes the locals' scope link
    RValue boundSelf;                    // object value when bound, unset when not
    // the method's statics struct (a constructor's class prototype); null until made
    QBObjectBase* statics = nullptr;
    // the instanceof test of the dynamic-language functions; null: the default
    HasInstanceHook hasInstance = nullptr;
    ConstructHook construct = nullptr;  // what new does with the method; null: the default construction
};

// Calls a built-in routine held in a ptr value.
void Builtin_CallRoutine(void* routine, RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// A new method holder with no function yet.
QBObjectBase* ScriptRef_New();
// Binds function (a method value, or a built-in index / script id) to self as a new method value
// in v; returns v.
RValue* Method_Create(RValue* v, const RValue* function, QBObjectBase* self);
// The shared "[[Method]]" prototype, made on first use (a collector root).
QBObjectBase* Method_Prototype();
// Forgets the shared prototype (the collector frees it with the other globals).
void Method_ForgetPrototype();
// True for an object value holding a method or function object.
bool Method_IsCallable(const RValue* value);
// Calls a method value with self = other = object; result may be null. 1 when the value is not a
// method and nothing was called, else 0. Bytecode scripts need the interpreter: not called here.
int Method_TryCallOnSelf(QBObjectBase* object, RValue* result, const RValue* value, int argc, RValue* args);
