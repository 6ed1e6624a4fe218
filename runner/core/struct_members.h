#pragma once
// Named members, class names and prototypes of script-visible structs, for engine code that builds
// structs by hand (the engine exception, async maps, ...).
class QBObjectBase;
struct RValue;

// A new plain struct stored in out (out is released first); the struct, for its members to be set.
QBObjectBase* Struct_NewInto(RValue* out);
// Sets member name to a copy of value (reference taken), property flags 0.
void Struct_SetMember(QBObjectBase* object, const char* name, const RValue* value);
// The member's value, or null when the object has no such member.
RValue* Struct_GetMember(QBObjectBase* object, const char* name);
void Object_SetClassName(QBObjectBase* object, const char* className);
// The class name, "" for null or none.
const char* Object_GetClassName(const QBObjectBase* object);
void Object_SetPrototype(QBObjectBase* object, QBObjectBase* prototype);
// The shared prototype of a class name (kind 29, extensible, no prototype of its own, the own-member
// lookup hook, a "toString" member around the default struct-to-text routine); made once per name
// and kept as a collector root.
QBObjectBase* Object_NewSharedPrototype(const char* className);
// Drops the shared prototypes when the collector lets its roots go: a later game makes its own.
void Object_ForgetSharedPrototypes();
// Clears every native-class prototype holder, for the same reason.
void NativeClass_ForgetPrototypes();
