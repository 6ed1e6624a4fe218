/*
 * Helpers for building structs by hand: they create a struct in a value, set and read members by
 * name, and manage class names and prototypes. The shared prototypes sit in a core-state map keyed
 * by class name, and forgetting them empties that map.
 */
#include "runner/core/struct_members.h"

#include <map>
#include <string>

#include "runner/core/core_state.h"
#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/core/object_pool.h"

QBObjectBase* Struct_NewInto(RValue* out) {
    QBObjectBase* object = ObjectPool_NewStruct();
    // The old value is released before the slot is overwritten; otherwise whatever it held would
    // leak.
    RValue_Destroy(out);
    RValue_InitObject(out, object);
    out->flags = 0;
    return object;
}

void Struct_SetMember(QBObjectBase* object, const char* name, const RValue* value) {
    if (object && name) object->SetMemberValue(name, value, 0);
}

RValue* Struct_GetMember(QBObjectBase* object, const char* name) {
    return object && name ? object->FindMember(name) : nullptr;
}

void Object_SetClassName(QBObjectBase* object, const char* className) {
    if (object) object->className = className;
}

const char* Object_GetClassName(const QBObjectBase* object) {
    const char* name = object ? Object_ClassName(object) : nullptr;
    return name ? name : "";
}

void Object_SetPrototype(QBObjectBase* object, QBObjectBase* prototype) {
    if (!object) return;
    object->prototype = prototype;
    // The barrier reports a new reference to the collector, so clearing the prototype with null
    // needs none.
    if (prototype) GC_WriteBarrier(object, prototype);
}

void Object_ForgetSharedPrototypes() { Core_State().prototypes.shared.clear(); }

QBObjectBase* Object_NewSharedPrototype(const char* className) {
    auto& prototypes = Core_State().prototypes.shared;
    // One lookup both finds an existing entry and adds a missing one; a null class name shares the
    // entry of "".
    auto [it, added] = prototypes.try_emplace(className ? className : "");
    if (!added) return it->second;
    QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
    p->flags |= OBJECT_FLAG_EXTENSIBLE;
    // Uses the map key's text, not the caller's pointer, so the argument need not outlive the
    // call; adding other names does not move the key.
    p->className = it->first.c_str();
    p->getOwnProperty = JS_GetOwnMember;
    GC_AddRoot(p);
    p->SetMemberObject("toString", JS_CreateFunction(Struct_DefaultToString, 0, false), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    it->second = p;
    return p;
}
