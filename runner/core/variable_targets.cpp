/*
 * Resolves the targets of variable reads and writes to instances, and prepares the member cells
 * those accesses store into. A target value becomes an integer, which is then looked up as one
 * instance id or expanded to the instances of an object.
 */
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/variable_internal.h"

int32_t Variable_TargetIdOf(const RValue* target) { return RValue_ToInt32(target); }

// An instance with a flag of the reject mask is treated like a missing one, so callers cannot tell
// the two apart.
QBObjectBase* Variable_InstanceById(int32_t id) {
    InstanceWorld& world = InstanceWorld_Get();
    QBObjectBase* instance = world.FindById(id);
    if (!instance || (world.Flags(instance) & INSTANCE_ID_REJECT_MASK)) return nullptr;
    return instance;
}

void Variable_InstancesOfObject(int32_t k, bool withActivations, std::vector<ObjectInstance>& out) {
    InstanceWorld& world = InstanceWorld_Get();
    std::vector<QBObjectBase*> list;
    world.ObjectInstances(k, list);
    for (QBObjectBase* i : list) out.push_back({i, false});
    // The pending lists are not limited to one object, so each entry is kept only if its object is
    // k or descends from it.
    auto addPending = [&](std::vector<QBObjectBase*>& pending) {
        for (QBObjectBase* i : pending)
            if (world.ObjectIsOrDescends(world.ObjectIndex(i), k)) out.push_back({i, true});
    };
    list.clear();
    world.PendingChangeList(list);
    addPending(list);
    if (!withActivations) return;
    list.clear();
    world.PendingActivationList(list);
    addPending(list);
}

const char* Variable_ObjectNameText(int32_t objectIndex) {
    const char* name = InstanceWorld_Get().ObjectName(objectIndex);
    return name ? name : "(null)";
}

RValue* Variable_OwnCell(QBObjectBase* object, int32_t id) { return object->GetOrAddHashedMember(id); }

void Variable_MakeEmptyArray(QBObjectBase* owner, RValue* cell) {
    // The old payload must be released before the cell is overwritten with the array.
    RValue_Release(cell);
    RValueArray* a = RValueArray::Create();
    cell->arr = a;
    cell->flags = 0;
    cell->kind = KIND_ARRAY;
    GC_WriteBarrier(owner, a->handle);
}
