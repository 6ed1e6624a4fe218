#pragma once
// Rollback play's managed-object lock and deferred destruction as the instance built-ins meet them.
// The rollback step holds the lock (variables.managedLock) around phases in which managed instances
// must not change; the session switches deferral on (Run_SetDeferManagedDestroy).
#include <cstdint>

class CInstance;

// Raise the creating, destroying or changing error, with the lock's reason where it has one, while
// the lock is held and the object is rollback-managed.
void Rollback_CheckCreate(int32_t object);
void Rollback_CheckDestroy(int32_t object);
void Rollback_CheckChange(int32_t object);
// True when the destruction was deferred to the rollback frame: the instance is marked
// destroy-pending (once) and stamped with the frame; its Destroy event is owed when asked for.
bool Rollback_DefersDestroy(CInstance* instance, bool runDestroyEvent);
