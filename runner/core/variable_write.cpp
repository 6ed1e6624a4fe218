// Writes through targets, with reports, and the quiet writes that store plain members only.
#include "runner/core/runtime_errors.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_internal.h"

namespace {
// The kinds that may be converted to a target id. Variable_SetOnTarget refuses others, such as
// strings and undefined, without a report.
bool IsNumericTargetKind(uint32_t kind) {
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL || kind == KIND_REF;
}

std::vector<QBObjectBase*> RoomActive() {
    std::vector<QBObjectBase*> active;
    InstanceWorld_Get().RoomActiveInstances(active);
    return active;
}

// Stores straight into the object's own member, created when missing. Unlike Variable_SetOnObject
// it skips the built-in rows, the managed checks and inherited properties. Both scopes must be
// open during the store, so that arrays get this object as owner and the collector has its
// context.
void WriteQuiet(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    ArrayOwnerScope owner(Array_OwnerToken(object));
    GcContextScope scope(object);
    RValue_SetArrayElement(Variable_OwnCell(object, id), value, object, arrayIndex);
}
}  // namespace

// When several instances are written, the result is that of the last one: outcomes true, true,
// false return false although two writes succeeded.
bool Variable_SetById(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (target == TARGET_ALL) {
        if (!InstanceWorld_Get().HasCurrentRoom()) return false;
        bool result = false, written = false;
        for (QBObjectBase* i : RoomActive()) {
            if (Variable_IsSkipped(i)) continue;
            result = Variable_SetOnObject(i, id, arrayIndex, value);
            written = true;
        }
        if (!written) Error_Raise("Unable to find any instance for object index '%d'", target);
        return result;
    }
    if (target < 0) return false;
    if (target >= TARGET_FIRST_INSTANCE_ID) {
        // Uses the plain lookup rather than Variable_InstanceById to keep two cases apart: an
        // unknown id is reported, while an instance rejected by its flags fails quietly.
        QBObjectBase* instance = InstanceWorld_Get().FindById(target);
        if (!instance) {
            Error_Raise("Unable to find any instance for object index '%d'", target);
            return false;
        }
        if (InstanceWorld_Get().Flags(instance) & INSTANCE_ID_REJECT_MASK) return false;
        return Variable_SetOnObject(instance, id, arrayIndex, value);
    }
    // If the only match is a skipped pending instance, found becomes true and result stays false:
    // the write fails, but no missing-instance error is raised.
    std::vector<ObjectInstance> instances;
    Variable_InstancesOfObject(target, true, instances);
    bool result = false, found = false;
    for (const ObjectInstance& i : instances) {
        if (Variable_IsSkipped(i.instance)) {
            found = found || i.fromPending;  // a matching pending instance counts even when skipped
            continue;
        }
        result = Variable_SetOnObject(i.instance, id, arrayIndex, value);
        found = true;
    }
    if (!found) Error_Raise("Unable to find any instance for object index '%d' name '%s'", target, Variable_ObjectNameText(target));
    return result;
}

bool Variable_SetOnTarget(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value) {
    uint32_t kind = RValue_Kind(target);
    if (kind == KIND_OBJECT) return Variable_SetOnObject(target->obj, id, arrayIndex, value);
    if (!IsNumericTargetKind(kind)) return false;
    return Variable_SetById(Variable_TargetIdOf(target), id, arrayIndex, value);
}

// Returns true even when no instance was found or written; false means only a negative id or a
// negative target other than TARGET_ALL.
bool Variable_SetByIdQuiet(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (id < 0) return false;
    if (target == TARGET_ALL) {
        for (QBObjectBase* i : RoomActive())
            if (!Variable_IsSkipped(i)) WriteQuiet(i, id, arrayIndex, value);
        return true;
    }
    if (target < 0) return false;
    if (target >= TARGET_FIRST_INSTANCE_ID) {
        if (QBObjectBase* instance = Variable_InstanceById(target)) WriteQuiet(instance, id, arrayIndex, value);
        return true;
    }
    std::vector<ObjectInstance> instances;
    // Pending activations are left out here, unlike in Variable_SetById; pending changes are still
    // included.
    Variable_InstancesOfObject(target, false, instances);
    for (const ObjectInstance& i : instances)
        if (!Variable_IsSkipped(i.instance)) WriteQuiet(i.instance, id, arrayIndex, value);
    return true;
}

// Only id targets take the quiet path. An object target gets the full write, which handles
// built-in rows and may raise errors. There is no filter on kinds: any other value is converted to
// an id.
bool Variable_SetOnTargetQuiet(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (RValue_Kind(target) == KIND_OBJECT) return Variable_SetOnObject(target->obj, id, arrayIndex, value);
    return Variable_SetByIdQuiet(Variable_TargetIdOf(target), id, arrayIndex, value);
}
