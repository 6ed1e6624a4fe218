#pragma once
// The parts of the dynamic-language object protocol that objects install as hooks, until the
// script-object built-ins land. The stand-in define stores the value into the member when the
// object is extensible or already has it (no property-flag rules); delete answers false and
// changes nothing; the default text routine gives the text "{ }" without listing members.
class QBObjectBase;
struct RValue;

void JS_Delete(QBObjectBase* object, RValue* out, const char* name, bool strict);
int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* value, bool throwOnReject);
// Built-in routine behind every "toString" member of the shared prototypes.
void Struct_DefaultToString(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
