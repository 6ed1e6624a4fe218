#pragma once
// The internal built-ins the compiler emits for language constructs (struct and array literals,
// new, delete, typeof, instanceof, try/throw, self, other, global and null values).
class QBObjectBase;
struct RValue;

// Registers the 27 rows in their fixed order.
void JS_RegisterBuiltins();

void F_NewVHLObject(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_NewVHLArray(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_NewObject(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_NewProperty(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_New(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_Typeof(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_Instanceof(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_Delete(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// The text of a value's type for typeof.
const char* JS_TypeofText(const RValue* value);
// The first instance that target designates for (self, other), or null.
QBObjectBase* Instance_FirstOfTarget(QBObjectBase* self, QBObjectBase* other, int target);
