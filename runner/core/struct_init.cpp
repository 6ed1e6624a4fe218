#include "runner/core/struct_init.h"

#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/object_pool.h"

namespace {
QBObjectBase* g_structPrototype = nullptr;

QBObjectBase* MakeStructPrototype() {
    QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
    p->className = "___struct___";
    JS_SetPlainHooks(p);
    g_structPrototype = p;
    GC_AddRoot(p);
    p->SetMemberObject("toString", JS_CreateFunction(Struct_DefaultToString, 0, false), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    return p;
}
}  // namespace

void Struct_InitObject(QBObjectBase* object) {
    object->flags |= OBJECT_FLAG_EXTENSIBLE;
    object->className = "Object";
    JS_SetPlainHooks(object);
    QBObjectBase* proto = g_structPrototype ? g_structPrototype : MakeStructPrototype();
    object->prototype = proto;
    GC_WriteBarrier(object, proto);
}

QBObjectBase* Struct_Prototype() { return g_structPrototype; }
void Struct_ForgetPrototype() { g_structPrototype = nullptr; }
