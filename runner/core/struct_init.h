#pragma once
// Plain structs: class name "Object", the plain hooks and the shared "___struct___" prototype.
class QBObjectBase;

void Struct_InitObject(QBObjectBase* object);
// The "___struct___" prototype if it exists.
QBObjectBase* Struct_Prototype();
void Struct_ForgetPrototype();
