/*
 * Builds an accessor as a pooled object whose members 0, 1 and 2 are added in that order, the
 * routines being stored as raw pointer values.
 */
#include "runner/core/object_property.h"

#include "runner/core/gc.h"
#include "runner/core/object_pool.h"

QBObjectBase* Property_Create(QBObjectBase* self, BuiltinRoutine get, BuiltinRoutine set) {
    QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROPERTY);
    p->className = "Property";
    RValue* bound = p->GetOrAddHashedMember(0);
    if (self) {
        RValue_InitObject(bound, self);
        // Self is an object the collector tracks, so storing it needs the barrier; the two
        // routines are code addresses and need none.
        GC_WriteBarrier(p, self);
    } else {
        RValue_InitUnset(bound);
    }
    bound->flags = 0;
    RValue* getter = p->GetOrAddHashedMember(1);
    getter->ptr = reinterpret_cast<void*>(get);
    getter->flags = 0;
    getter->kind = KIND_PTR;
    RValue* setter = p->GetOrAddHashedMember(2);
    setter->ptr = reinterpret_cast<void*>(set);
    setter->flags = 0;
    setter->kind = KIND_PTR;
    return p;
}
