#pragma once
// The dynamic-language property protocol of script-visible objects: own and inherited lookups
// through the objects' hooks, property flags (bit 0 enumerable, 1 configurable, 2 writable),
// accessor properties, "Array" and "Arguments" objects whose elements live in a backing object
// (slot 1), and calls of function objects. Main thread only.
#include "runner/core/rvalue.h"

class QBObjectBase;

// The own property (value and flags, no reference) through the nearest get hook; unset when none.
void JS_GetOwnProperty(QBObjectBase* object, RValue* out, const char* name);
// The first own property along the prototype chain; returns its kind (unset when none).
uint32_t JS_GetProperty(QBObjectBase* object, RValue* out, const char* name);
bool JS_HasProperty(QBObjectBase* object, const char* name);
// JS_GetProperty with accessors replaced by their getter's result (out then owns a reference).
void JS_GetValue(QBObjectBase* object, RValue* out, const char* name);
bool JS_CanPut(QBObjectBase* object, const char* name);
// Assignment: raises "NoMessage" when the property cannot be written and throwOnReject is set.
void JS_Put(QBObjectBase* object, const RValue* value, const char* name, bool throwOnReject);
// 1 stored, 0 rejected (2 when rejected with throwOnReject).
int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* value, bool throwOnReject);
// out is a bool: whether the property is gone. A non-configurable one stays; in strict mode that
// raises "Trying to delete a non-configurable variable in a strict mode script.".
void JS_Delete(QBObjectBase* object, RValue* out, const char* name, bool strict);
// The interpreter's keyed read of a struct value (copy with a reference); false when value is not
// an object or has no such member.
bool JS_GetNamedMember(const RValue* value, const RValue* key, RValue* out);

// Accessor calls: the getter (slot 0) or setter (slot 1) of an accessor object.
void JS_CallGetter(QBObjectBase* owner, RValue* out, const RValue* accessor);
void JS_CallSetter(QBObjectBase* owner, const RValue* value, const RValue* accessor);
// Calls a function object; 2 when an exception is unwinding afterwards, else 0.
int JS_CallFunction(QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* function, int argc, RValue* args);
// JS_CallFunction's result when value is a function object, else 1 (nothing called).
int Method_TryCall(QBObjectBase* self, QBObjectBase* other, RValue* result, const RValue* value, int argc, RValue* args);

// Built-in routine behind the "toString" member of the shared prototypes:
// "{ name : value, ... }" over the own members (insertion order), then the native properties of
// the prototypes.
void Struct_DefaultToString(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Array-like objects: the backing object of an "Array" or "Arguments" object, null for others
// (an "Array" object without one is a plain struct).
QBObjectBase* JS_ArrayLikeBacking(QBObjectBase* object);
// Stores a copy of value at index i of a backing object (grows its length).
void JS_BackingStore(QBObjectBase* backing, int32_t i, const RValue* value);

// An "Arguments" object in out: "length" = argc, the arguments in a backing object (slot 1) of
// max(callee's "length", argc) slots, and "callee" unless withoutCallee.
void JS_CreateArguments(RValue* out, QBObjectBase* callee, int argc, const RValue* args, bool withoutCallee);
// The get hook of "Arguments" objects: digit names read the backing slots (raw 16 bytes, like
// every get hook), other names the own members.
void JS_ArgumentsGet(QBObjectBase* object, RValue* out, const char* name);
