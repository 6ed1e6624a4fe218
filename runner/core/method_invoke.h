#pragma once
// Calling callable values: method and function objects, and function ids (a built-in's index or
// 100000 + a script index) that are wrapped in a temporary method first.
#include "runner/core/method.h"

// Calls callee with argc contiguous argument values; returns result. A value that cannot be called
// raises "argument is not a method, unable to call" (an invalid id first raises "attempting to
// call invalid function with script index %d").
RValue* Method_Invoke(RValue* result, QBObjectBase* self, QBObjectBase* other, const RValue* callee, int argc, RValue* args);
// The same with argument pointers (the compiled-code form).
RValue* Method_InvokePtrs(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, const RValue* callee, RValue** args);
// The script object model's call of a method object: the bound self replaces self; a native
// routine, a compiled routine, a built-in index or a script (by id, or by its record: a bytecode
// script runs in the interpreter) is called. A method with none of them prints a debug line.
void Method_CallObject(QBObjectBase* self, QBObjectBase* other, RValue* result, CScriptRef* method, int argc, RValue* args);

// True for a function object, and for a script ref or a number naming a built-in or an existing
// script.
bool RValue_IsCallable(const RValue* value);
// A method over a compiled routine, bound to self (null: unbound). The script that owns the
// routine gives its statics struct and, for a negative code index, the constructor flag.
RValue* Method_CreateFromRoutine(RValue* v, CompiledRoutine routine, QBObjectBase* self);

// The "toString" of the shared method prototype: "function", then a blank and the method's name
// (its script's or built-in's) when it has one.
void Method_ToString(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
