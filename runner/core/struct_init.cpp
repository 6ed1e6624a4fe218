/*
 * Turns an object into a plain struct and links it to a prototype that is built on first need and
 * then shared. The pointer lives in the core state; once forgotten, the next Struct_InitObject
 * builds another.
 */
#include "runner/core/struct_init.h"

#include "runner/core/core_state.h"
#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/object_pool.h"

namespace {
CorePrototypes& StructPrototypes() { return Core_State().prototypes; }

QBObjectBase* MakeStructPrototype() {
    QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
    p->className = "___struct___";
    JS_SetPlainHooks(p);
    StructPrototypes().structs = p;
    // Rooted so that the collector keeps the prototype even while no struct refers to it.
    GC_AddRoot(p);
    p->SetMemberObject("toString", JS_CreateFunction(Struct_DefaultToString, 0, false), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    return p;
}
}  // namespace

void Struct_InitObject(QBObjectBase* object) {
    object->flags |= OBJECT_FLAG_EXTENSIBLE;
    object->className = "Object";
    JS_SetPlainHooks(object);
    QBObjectBase* proto = StructPrototypes().structs ? StructPrototypes().structs : MakeStructPrototype();
    object->prototype = proto;
    // Tells the collector about the reference just stored in the object.
    GC_WriteBarrier(object, proto);
}

QBObjectBase* Struct_Prototype() { return StructPrototypes().structs; }
void Struct_ForgetPrototype() { StructPrototypes().structs = nullptr; }
