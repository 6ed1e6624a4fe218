// Reads through targets: instance ids, object indices, all instances, nobody and global, with the
// reports of failed reads; and the interpreter's quiet reads.
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script_context.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_internal.h"
#include "runner/core/variable_names.h"
#include "runner/core/core_state.h"

namespace {
// The first non-skipped instance of the current room's active list, or null.
QBObjectBase* FirstActiveInRoom() {
    // Candidates are tried in list order, so reading from all instances means reading from the
    // first one that is not skipped.
    std::vector<QBObjectBase*> active;
    InstanceWorld_Get().RoomActiveInstances(active);
    for (QBObjectBase* i : active)
        if (!Variable_IsSkipped(i)) return i;
    return nullptr;
}

// Asks for pending activations too, so an instance still waiting to be activated or changed can
// answer. Pending ones come after the object's own list and are reached only when no earlier one
// qualifies.
QBObjectBase* FirstOfObject(int32_t objectIndex) {
    std::vector<ObjectInstance> instances;
    Variable_InstancesOfObject(objectIndex, true, instances);
    for (const ObjectInstance& i : instances)
        if (!Variable_IsSkipped(i.instance)) return i.instance;
    return nullptr;
}

// The index and length come from the shared record of the failed access, not from arrayIndex, so
// this must run before another element access overwrites that record.
void ReportOutOfRange(int32_t where, int32_t id, int32_t arrayIndex) {
    const ArrayIndexError& e = Core_State().arrays.indexError;
    Error_Raise("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", e.index, e.length, where, id, id, arrayIndex);
}

void ReportNoInstance(int32_t objectIndex) {
    Error_Raise("Unable to find any instance for object index '%d' name '%s'", objectIndex, Variable_ObjectNameText(objectIndex));
}

// The index error is tested first because it is the more exact cause: the instance was found and
// only the element was missing. With neither flag set the general text is used, and TARGET_SELF is
// printed as the running instance's id.
void ReportByIdFailure(int32_t target, int32_t id, int32_t arrayIndex) {
    if (Core_State().arrays.indexError.failed) ReportOutOfRange(target, id, arrayIndex);
    else if (Core_State().variables.noInstance) ReportNoInstance(target);
    else Error_Raise("Variable Get %d (%d, %d)", target == TARGET_SELF ? ScriptContext_Get().CurrentInstanceId() : target, id, arrayIndex);
}

// A reporting read starts clean: the index record and the no-instance flag of an earlier access
// must not be reported for this one.
void ClearReadState() {
    Core_State().arrays.indexError.failed = false;
    Core_State().variables.noInstance = false;
}
}  // namespace

// Finding no instance returns true with out untouched, so a caller needs a valid value in out
// beforehand. Variable_TryGetFromObjectIndex is the variant that treats this as a failure.
bool Variable_GetFromObjectIndex(int32_t objectIndex, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    QBObjectBase* instance = FirstOfObject(objectIndex);
    return instance ? Variable_GetFromObject(instance, id, arrayIndex, out, create, flag2) : true;
}

// Targets are split by range: from TARGET_FIRST_INSTANCE_ID up they are instance ids, from 0 up to
// that they are object indices, and below 0 only the named targets are handled. Any other negative
// target leaves ok false and goes to the report.
bool Variable_GetById(int32_t target, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    ClearReadState();
    bool ok = false;
    if (target >= TARGET_FIRST_INSTANCE_ID) {
        QBObjectBase* instance = Variable_InstanceById(target);
        if (!instance) return true;
        ok = Variable_GetFromObject(instance, id, arrayIndex, out, create, flag2);
    } else if (target >= 0) {
        ok = Variable_GetFromObjectIndex(target, id, arrayIndex, out, create, flag2);
    } else if (target == TARGET_GLOBAL) {
        ok = Variable_GetFromObject(Variable_GlobalObject(), id, arrayIndex, out, create, flag2);
    } else if (target == TARGET_NOONE) {
        // The old value is destroyed before its payload and kind are overwritten, otherwise
        // whatever it referred to would be lost without a release.
        RValue_Destroy(out);
        out->i64 = 0;
        out->kind = KIND_UNDEFINED;
        return true;
    } else if (target == TARGET_ALL) {
        // Without a current room the read fails without a report. With a room, the result of the
        // instance found is returned as it is, so only finding no eligible instance falls through
        // to ReportByIdFailure.
        if (!InstanceWorld_Get().HasCurrentRoom()) return false;
        if (QBObjectBase* instance = FirstActiveInRoom()) return Variable_GetFromObject(instance, id, arrayIndex, out, create, flag2);
    }
    if (!ok) ReportByIdFailure(target, id, arrayIndex);
    return ok;
}

// An object value is read directly. Every other kind is converted to an integer target and takes
// the by-id path, which does its own clearing and reporting.
bool Variable_GetFromTarget(const RValue* target, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    if (RValue_Kind(target) != KIND_OBJECT) return Variable_GetById(Variable_TargetIdOf(target), id, arrayIndex, out, create, flag2);
    ClearReadState();
    QBObjectBase* object = target->obj;
    if (Variable_GetFromObject(object, id, arrayIndex, out, create, flag2)) return true;
    // Only instances have an object index; -1 stands in for other objects and for null in the
    // reports below.
    int32_t objectIndex = object && object->kind == OBJECT_KIND_INSTANCE ? InstanceWorld_Get().ObjectIndex(object) : -1;
    if (Core_State().arrays.indexError.failed) ReportOutOfRange(objectIndex, id, arrayIndex);
    else if (Core_State().variables.noInstance) ReportNoInstance(objectIndex);
    else Error_Raise("Unable to get variable %s from object %p\n", Variable_NameOf(id), static_cast<void*>(object));
    return false;
}

// Raises nothing for a missing instance and records it in noInstance instead, so the caller can
// choose whether to report.
bool Variable_TryGetFromObjectIndex(int32_t objectIndex, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    QBObjectBase* instance = FirstOfObject(objectIndex);
    if (!instance) {
        Core_State().variables.noInstance = true;
        return false;
    }
    return Variable_GetFromObject(instance, id, arrayIndex, out, create, flag2);
}

// Clears noInstance but leaves the index record alone, so a caller that reports afterwards must
// clear both first, as Variable_ReportReadFailure does. A negative target other than TARGET_ALL
// finds no instance here.
bool Variable_TryGetById(int32_t target, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    Core_State().variables.noInstance = false;
    QBObjectBase* instance = nullptr;
    if (target == TARGET_ALL) instance = InstanceWorld_Get().HasCurrentRoom() ? FirstActiveInRoom() : nullptr;
    else if (target >= TARGET_FIRST_INSTANCE_ID) instance = Variable_InstanceById(target);
    else if (target >= 0) return Variable_TryGetFromObjectIndex(target, id, arrayIndex, out, create, flag2);
    if (!instance) {
        Core_State().variables.noInstance = true;
        return false;
    }
    return Variable_GetFromObject(instance, id, arrayIndex, out, create, flag2);
}

// Performs the read itself and reports only when that fails; on success out holds the value and
// nothing is raised.
bool Variable_ReportReadFailure(int32_t target, int32_t id, int32_t arrayIndex, RValue* out) {
    ClearReadState();
    if (Variable_TryGetById(target, id, arrayIndex, out)) return true;
    ReportByIdFailure(target, id, arrayIndex);
    return false;
}

// Object targets are read without any report, numeric kinds go through the reporting read, and the
// remaining kinds return false with out untouched.
bool Variable_GetFromScopedTarget(const RValue* target, int32_t id, int32_t arrayIndex, RValue* out, QBObjectBase* self, QBObjectBase* other) {
    switch (RValue_Kind(target)) {
    case KIND_OBJECT:
        return Variable_GetFromObject(target->obj, id, arrayIndex, out);
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
    case KIND_REF: {
        int32_t t = Variable_TargetIdOf(target);
        InstanceWorld& world = InstanceWorld_Get();
        // The by-id read used below has no case for self or other, so they must become real
        // instance ids first. When the matching pointer is null the target stays as it was.
        if (t == TARGET_OTHER) t = other ? world.Id(other) : t;
        else if (t == TARGET_SELF) t = self ? world.Id(self) : t;
        return Variable_ReportReadFailure(t, id, arrayIndex, out);
    }
    default:
        return false;
    }
}
