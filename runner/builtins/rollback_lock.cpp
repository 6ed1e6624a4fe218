/*
 * Guards rollback-managed objects against changes at the wrong time. The three checks share one
 * test and raise an error while the lock is held. Deferral is separate: it ignores the lock, and
 * marks the instance with flags and a frame number instead of destroying it.
 */
#include "runner/builtins/rollback_lock.h"

#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/variable_access.h"
#include "runner/shell/main_loop.h"
#include "runner/core/core_state.h"

namespace {
// The count is tested first, so the object is not looked up while no lock is held.
bool Locked(int32_t object) {
    return Core_State().variables.managedLock.count > 0 && InstanceWorld_Get().ObjectIsManaged(object);
}
}  // namespace

void Rollback_CheckCreate(int32_t object) {
    if (Locked(object))
        Error_Raise("Unable to create managed object during draw or destroy event and before the rollback start "
                    "event. %s",
                    Core_State().variables.managedLock.reason);
}

void Rollback_CheckDestroy(int32_t object) {
    if (Locked(object))
        Error_RaiseText("Unable to destroy managed object during draw or destroy event and before the rollback start "
                        "event.");
}

void Rollback_CheckChange(int32_t object) {
    if (Locked(object)) Error_Raise("Unable to change managed object: %s", Core_State().variables.managedLock.reason);
}

bool Rollback_DefersDestroy(CInstance* instance, bool runDestroyEvent) {
    if (!Run_DefersManagedDestroy() || !(instance->instanceFlags & INSTANCE_FLAG_MANAGED)) return false;
    // A repeated request is still reported as deferred but changes nothing: an instance first
    // marked in frame 10 keeps that frame when asked again in frame 12.
    if (instance->instanceFlags & INSTANCE_FLAG_ROLLBACK_DESTROYED) return true;
    instance->instanceFlags |= INSTANCE_FLAG_ROLLBACK_DESTROYED;
    if (runDestroyEvent) instance->instanceFlags |= INSTANCE_FLAG_DESTROY_OWED;
    instance->rollbackDestroyFrame = Run_GetRollbackFrame();
    return true;
}
