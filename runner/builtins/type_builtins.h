#pragma once
// Handlers of the math category's type tests, conversions, methods and weak references.
// MathFunctions_Init registers them; each reads only the arguments it needs.
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

#define VH_TYPE_BUILTIN(name) void name(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args)

// Type tests (bool results).
VH_TYPE_BUILTIN(F_IsBool);
VH_TYPE_BUILTIN(F_IsReal);
VH_TYPE_BUILTIN(F_IsNumeric);
VH_TYPE_BUILTIN(F_IsString);
VH_TYPE_BUILTIN(F_IsArray);
VH_TYPE_BUILTIN(F_IsUndefined);
VH_TYPE_BUILTIN(F_IsInt32);
VH_TYPE_BUILTIN(F_IsInt64);
VH_TYPE_BUILTIN(F_IsPtr);
VH_TYPE_BUILTIN(F_IsStruct);
VH_TYPE_BUILTIN(F_IsCallable);
VH_TYPE_BUILTIN(F_IsHandle);
VH_TYPE_BUILTIN(F_IsMethod);
VH_TYPE_BUILTIN(F_IsNaN);
VH_TYPE_BUILTIN(F_IsInfinity);
VH_TYPE_BUILTIN(F_ValueTypeOf);
VH_TYPE_BUILTIN(F_ValueInstanceOf);
VH_TYPE_BUILTIN(F_IsInstanceof);
VH_TYPE_BUILTIN(F_HandleParse);

// Conversions.
VH_TYPE_BUILTIN(F_Real);
VH_TYPE_BUILTIN(F_Bool);
VH_TYPE_BUILTIN(F_Int64);
VH_TYPE_BUILTIN(F_Ptr);

// Methods.
VH_TYPE_BUILTIN(F_Method);
VH_TYPE_BUILTIN(F_MethodGetIndex);
VH_TYPE_BUILTIN(F_MethodGetSelf);
VH_TYPE_BUILTIN(F_MethodCall);

// Weak references.
VH_TYPE_BUILTIN(F_WeakRefCreate);
VH_TYPE_BUILTIN(F_WeakRefAlive);
VH_TYPE_BUILTIN(F_WeakRefAnyAlive);

#undef VH_TYPE_BUILTIN

// Sets result (already released by the gate) to a bool.
inline void Builtin_SetBool(RValue* result, bool value) {
    result->real = value ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}
