// Reading and writing one variable of one object: built-in rows on instances, members along the
// prototype chain, element access and the managed-object checks.
#include "runner/core/builtin_variable_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script_context.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_internal.h"
#include "runner/core/variable_names.h"
#include "runner/core/core_state.h"

namespace {
bool IsInstanceRow(QBObjectBase* object, int32_t id) {
    return object->kind == OBJECT_KIND_INSTANCE && id >= 0 && id < VARIABLE_BUILTIN_ID_LIMIT && id < BuiltinVar_InstanceBoundary();
}

// The first cell holding id along the prototype chain (or, for an object without a prototype,
// the chain of the running code's static-variables object), with the object that holds it.
RValue* FindInChain(QBObjectBase* object, int32_t id, QBObjectBase** holder) {
    QBObjectBase* p = object->prototype;
    if (!p) p = ScriptContext_Get().CurrentStatics();
    for (; p; p = p->prototype) {
        if (RValue* cell = p->FindHashedMember(id)) {
            *holder = p;
            return cell;
        }
    }
    return nullptr;
}

// Returns true when the managed checks stop the write (reported; the write counts as done).
bool ManagedWriteRefused(QBObjectBase* object, int32_t id, const RValue* value) {
    if (!Core_State().variables.managedChecks || object->kind != OBJECT_KIND_INSTANCE) return false;
    InstanceWorld& world = InstanceWorld_Get();
    int32_t objectIndex = world.ObjectIndex(object);
    if (!world.ObjectIsManaged(objectIndex)) return false;
    if (Core_State().variables.managedLock.count > 0) {
        Error_Raise("Writing to variable '%s' in managed object '%s' which is read-only. %s", Variable_NameOf(id),
                    Variable_ObjectNameText(objectIndex), Core_State().variables.managedLock.reason);
        return true;
    }
    if (RValue_Kind(value) == KIND_REF) {
        QBObjectBase* target = world.FindById(static_cast<int32_t>(value->i64 & 0xFFFFFFFF));
        if (target && !(world.Flags(target) & INSTANCE_FLAG_MANAGED)) {
            Error_Raise("Writing reference to unmanaged object '%s' to variable '%s' in managed object '%s'.",
                        Variable_ObjectNameText(world.ObjectIndex(target)), Variable_NameOf(id),
                        Variable_ObjectNameText(objectIndex));
            return true;
        }
    }
    return false;
}
}  // namespace

bool Variable_GetFromObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    if (!object || id < 0) {
        RValue_Destroy(out);
        RValue_InitUnset(out);
        return false;
    }
    if (IsInstanceRow(object, id)) return BuiltinVar_Get(object, id, arrayIndex, out);
    QBObjectBase* holder = object;
    RValue* cell = object->FindHashedMember(id);
    if (!cell) cell = FindInChain(object, id, &holder);
    if (!cell) {
        if (!create) {
            RValue_Destroy(out);
            RValue_InitUnset(out);
            return false;
        }
        holder = object;
        cell = object->GetOrAddHashedMember(id);
        Variable_MakeEmptyArray(object, cell);
    }
    // The holder owns the member's arrays: an unowned one becomes its, and a copy taken here is
    // copied before another frame writes through it.
    ArrayOwnerScope owner(Array_OwnerToken(holder));
    GcContextScope scope(holder);
    return RValue_AccessArrayElement(out, cell, object, arrayIndex, create, flag2);
}

bool Variable_SetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (!object || id < 0) return false;
    if (ManagedWriteRefused(object, id, value)) return true;
    if (IsInstanceRow(object, id)) {
        if (!BuiltinVar_CanSet(id)) {
            Error_Raise("unable to set built in variable %s\n", BuiltinVar_NameOf(id));
            return false;
        }
        return BuiltinVar_Set(object, id, arrayIndex, value);
    }
    GcContextScope scope(object);
    RValue* cell = object->FindHashedMember(id);
    if (!cell && object->prototype) {
        RValue* inherited = object->prototype->FindHashedMember(id);
        if (inherited && RValue_HoldsProperty(inherited)) cell = inherited;
    }
    if (!cell) cell = object->GetOrAddHashedMember(id);
    ArrayOwnerScope owner(Array_OwnerToken(object));
    RValue_SetArrayElement(cell, value, object, arrayIndex);
    return true;
}
