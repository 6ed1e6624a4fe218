/*
 * Turns a target number into one instance by taking the first suitable candidate. Self, other and
 * the global object are returned as they are, while instances found through the world or an object
 * are passed over when Variable_IsSkipped says so.
 */
#include "runner/builtins/standins/instance_target.h"

#include <vector>

#include "runner/core/gc_globals.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/variable_internal.h"

QBObjectBase* InstanceTarget_First(int32_t target, QBObjectBase* self, QBObjectBase* other) {
    InstanceWorld& world = InstanceWorld_Get();
    switch (target) {
    case -1:
        return self;
    case -2:
        return other;
    case -3: {
        std::vector<QBObjectBase*> active;
        world.RoomActiveInstances(active);
        for (QBObjectBase* o : active)
            if (!Variable_IsSkipped(o)) return o;
        return nullptr;
    }
    case -5:
        return Variable_GlobalObject();
    default:
        break;
    }
    // Numbers below 100000 are object indices and the rest instance ids; negatives not handled
    // above fall through to null.
    if (target >= 0 && target < 100000) {
        std::vector<ObjectInstance> found;
        Variable_InstancesOfObject(target, true, found);
        for (const ObjectInstance& i : found)
            if (!Variable_IsSkipped(i.instance)) return i.instance;
        return nullptr;
    }
    if (target >= 100000) {
        QBObjectBase* o = world.FindById(target);
        return o && !Variable_IsSkipped(o) ? o : nullptr;
    }
    return nullptr;
}
