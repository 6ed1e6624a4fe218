#pragma once
// The dynamic-language conversions of script values: ToPrimitive, ToNumber, ToString, the
// callable test and SameValue. Results: 0 done, 1 failed, 2 an exception is unwinding.
#include "runner/core/rvalue.h"

class QBObjectBase;

constexpr int JS_HINT_NUMBER = 0;
constexpr int JS_HINT_STRING = 1;

bool JS_IsCallable(const RValue* value);
bool JS_SameValue(const RValue* a, const RValue* b);
// Primitive kinds are copied (with a reference); objects go through JS_OrdinaryToPrimitive.
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
int JS_OrdinaryToPrimitive(QBObjectBase* object, RValue* out, int hint);
// out becomes a real (an int64 for a large hexadecimal text or with keepInt64).
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64 = false);
// out becomes a new string (released by the caller).
int JS_ToString(RValue* out, const RValue* value);
// The number of a text: white space trimmed, "0x" hexadecimal, "Infinity" forms, else strtod;
// anything left over gives NaN. isInt64 tells when the value does not fit a real below 2^31.
double JS_TextToNumber(const char* text, bool keepInt64, bool* isInt64, int64_t* asInt64);

// Reads "toString" through object's prototype chain; when it is a function, calls it on object
// with no arguments into result (which the caller owns) and returns true; else false.
bool Object_CallToString(QBObjectBase* object, RValue* result);
// The primitive number of an object: an instance's id, another object's number-hint primitive.
double Object_PrimitiveNumber(QBObjectBase* object);
