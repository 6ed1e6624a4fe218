#pragma once
// Rollback multiplayer's managed-object lock and deferred destruction, until rollback lands.
// Null: rollback never runs and the lock is never held, so nothing raises and nothing is deferred.
#include <cstdint>

class CInstance;

// Raise the creating, destroying or changing Part's error with the lock's reason while the lock is
// held for a managed object.
void Rollback_CheckCreate(int32_t object);
void Rollback_CheckDestroy(int32_t object);
void Rollback_CheckChange(int32_t object);
// True when the destruction was deferred to the rollback frame (instance marked destroy-pending).
bool Rollback_DefersDestroy(CInstance* instance, bool runDestroyEvent);
