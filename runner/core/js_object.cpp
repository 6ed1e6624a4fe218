/*
 * Builds plain objects and function objects on the runtime's object type and gives them the hooks
 * through which property code reads, deletes and defines members. JS_CreateObject makes a struct,
 * links it to the shared prototype, which is created on first need, and installs the hooks. The
 * prototype pointer lives in the core state, so later objects share it until it is forgotten.
 */
#include "runner/core/js_object.h"

#include "runner/core/core_state.h"
#include "runner/core/gc.h"
#include "runner/core/js_property.h"
#include "runner/core/variable_names.h"
#include "runner/core/object_pool.h"

namespace {
CorePrototypes& ObjectPrototypes() { return Core_State().prototypes; }

void ConstructPlainObject(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (result) JS_CreateObject(result);
}
}  // namespace

void JS_SetPlainHooks(QBObjectBase* object) {
    object->getOwnProperty = JS_GetOwnMember;
    object->deleteProperty = JS_Delete;
    object->defineProperty = JS_DefineOwnProperty;
}

void JS_GetOwnMember(QBObjectBase* object, RValue* out, const char* name) {
    RValue_InitUnset(out);
    if (!object || !object->members) return;
    RValue* cell = object->FindHashedMember(Variable_FindOrAddName(name));
    // The flags travel with the value, because JS_CanPut and JS_DefineOwnProperty test them on
    // this copy.
    if (cell) *out = *cell;
}

int JS_HasInstance(QBObjectBase* function, const RValue* value) {
    // Tested first, so a value that is not an object gives 0 even when the function has no
    // prototype object.
    if (RValue_Kind(value) != KIND_OBJECT) return 0;
    RValue* proto = Object_Slot(function, 0);
    if (!proto || RValue_Kind(proto) != KIND_OBJECT) return 2;
    return Object_HasInPrototypeChain(value->obj, proto->obj) ? 1 : 0;
}

QBObjectBase* JS_ObjectPrototype() { return ObjectPrototypes().object; }
void JS_ForgetObjectPrototype() { ObjectPrototypes().object = nullptr; }

QBObjectBase* JS_CreateObjectPrototype() {
    if (ObjectPrototypes().object) return ObjectPrototypes().object;
    QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
    p->className = "Object";
    JS_SetPlainHooks(p);
    ObjectPrototypes().object = p;
    GC_AddRoot(p);
    p->SetMemberObject("toString", JS_CreateFunction(Struct_DefaultToString, 0, false), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    return p;
}

CScriptRef* JS_CreateFunction(BuiltinRoutine routine, int argc, bool constructible) {
    auto* f = new CScriptRef(ObjectPool_DefaultMemberCount());
    f->flags |= OBJECT_FLAG_EXTENSIBLE;
    f->className = "Function";
    JS_SetPlainHooks(f);
    f->hasInstance = JS_HasInstance;
    f->construct = constructible ? ConstructPlainObject : nullptr;
    f->routine = routine;
    // With flags 0 "length" is neither writable nor configurable, so JS_Put rejects a write to it
    // and JS_Delete answers false.
    f->SetMemberInt("length", argc, 0);
    return f;
}

void JS_CreateObject(RValue* out) {
    RValue_InitNewStruct(out);
    out->flags = 0;
    QBObjectBase* o = out->obj;
    QBObjectBase* proto = JS_CreateObjectPrototype();
    o->prototype = proto;
    // The link was stored directly, so the collector is told of the new reference.
    GC_WriteBarrier(o, proto);
    o->flags |= OBJECT_FLAG_EXTENSIBLE;
    o->className = "Object";
    JS_SetPlainHooks(o);
}
