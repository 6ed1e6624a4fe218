// Null struct members: no object model, so nothing is set or found.
#include "runner/core/neighbours/struct_members.h"

void Struct_SetMember(QBObjectBase*, const char*, const RValue*) {}
RValue* Struct_GetMember(QBObjectBase*, const char*) { return nullptr; }
void Object_SetClassName(QBObjectBase*, const char*) {}
const char* Object_GetClassName(const QBObjectBase*) { return ""; }
void Object_SetPrototype(QBObjectBase*, QBObjectBase*) {}
QBObjectBase* Object_NewSharedPrototype(const char*) { return nullptr; }
