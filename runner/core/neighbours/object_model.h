#pragma once
// Script-visible objects as values and arrays need them, until the object model lands. The null
// implementation makes no objects (null results, with a debug-console line) and reports every
// object as a plain struct, so no slot ever holds a property object.
class QBObjectBase;
struct RValue;

// Object kind (0 plain struct, 4 property, 29 shared prototype, ...).
int Object_Kind(const QBObjectBase* object);
// Member slot i of an object (a property keeps its bound self, get and set routines in 0, 1, 2).
RValue* Object_Slot(QBObjectBase* object, int i);
// Calls a built-in routine held in a ptr value: (result, self, other, argc, args).
void Builtin_CallRoutine(void* routine, RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// A new empty struct from the object pool with the game's default slot count.
QBObjectBase* ObjectPool_NewStruct();
// A new method holder with no function yet.
QBObjectBase* ScriptRef_New();
// Binds function to self as a method value in v; returns v.
RValue* Method_Create(RValue* v, const RValue* function, QBObjectBase* self);
// The global variable object (the write-barrier owner of array copies made with no GC context).
QBObjectBase* Variable_GlobalObject();
