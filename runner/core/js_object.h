#pragma once
// The minimal constructors of the dynamic-language layer: plain objects with the shared "Object"
// prototype, "Function" objects over native routines, and the plain-object get hook.
#include "runner/core/method.h"

// A new plain object in out: the "Object" prototype, class name "Object", the plain hooks.
void JS_CreateObject(RValue* out);
// The shared "Object" prototype, made once (a collector root) with its "toString" function.
QBObjectBase* JS_CreateObjectPrototype();
// The "Object" prototype if it exists (null otherwise).
QBObjectBase* JS_ObjectPrototype();
void JS_ForgetObjectPrototype();
// A "Function" object over routine, with member "length" = argc; constructible functions make
// plain objects through their construct hook.
CScriptRef* JS_CreateFunction(BuiltinRoutine routine, int argc, bool constructible);
// The get hook of plain and function objects: the own member's 16 bytes, without a reference, or
// unset.
void JS_GetOwnMember(QBObjectBase* object, RValue* out, const char* name);
// 1 when the function's prototype object (its member 0) is on the value's chain, 0 when not, 2
// when the function has no prototype object; 0 for a value that is not an object.
int JS_HasInstance(QBObjectBase* function, const RValue* value);
// Installs the three plain-object hooks.
void JS_SetPlainHooks(QBObjectBase* object);
