/*
 * Implements an object that points at a target and reads it through a property. The link has two
 * ends, the pointer here and the entry in the target's list, so whichever object goes first has to
 * tell the other. WeakRef_Create sets up both ends, while SetTarget alone changes the pointer and
 * leaves the old list.
 */
#include "runner/core/weak_ref.h"

#include "runner/core/gc.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/object_pool.h"
#include "runner/core/object_property.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_init.h"

CWeakRef::CWeakRef() : QBObjectBase(ObjectPool_DefaultMemberCount()) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_WEAKREF;
    Struct_InitObject(this);
    className = "WeakRef";
    if (IsExtensible()) SetMemberObject("ref", Property_Create(this, GetRef, nullptr), 0);
}

void CWeakRef::SetTarget(QBObjectBase* target) {
    if (m_target && m_target != target) m_target->RemoveWeakRef(this);
    m_target = target;
}

void CWeakRef::ClearWeakRefs() {
    // The base call still follows, since this object can itself be the target of weak references.
    if (m_target) m_target->RemoveWeakRef(this);
    m_target = nullptr;
    QBObjectBase::ClearWeakRefs();
}

void CWeakRef::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void CWeakRef::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    // Unlike GCFree, this does not leave the target's list, so a target that lives on must have
    // been unlinked before.
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

void CWeakRef::GetRef(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    // An int64 first argument is an array index; only the whole-value marker is accepted, as the
    // property holds one value.
    if (argc > 0 && args && RValue_Kind(&args[0]) == KIND_INT64 && args[0].i64 != ARRAY_INDEX_WHOLE) {
        Error_Raise("trying to index a property which is not an array");
        return;
    }
    if (!result) return;
    RValue_Release(result);
    QBObjectBase* target = self && self->kind == OBJECT_KIND_WEAKREF ? static_cast<CWeakRef*>(self)->Target() : nullptr;
    result->flags = 0;
    if (target) {
        RValue_InitObject(result, target);
    } else {
        result->i64 = 0;
        result->kind = KIND_UNDEFINED;
    }
}

CWeakRef* WeakRef_Create(QBObjectBase* target) {
    auto* ref = new CWeakRef();
    ref->SetTarget(target);
    if (target) target->AddWeakRef(ref);
    return ref;
}
