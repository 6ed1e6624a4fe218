// Null rollback: no session ever runs, so no lock is held and no destruction is deferred.
#include "runner/builtins/standins/rollback_lock.h"

void Rollback_CheckCreate(int32_t) {}
void Rollback_CheckDestroy(int32_t) {}
void Rollback_CheckChange(int32_t) {}
bool Rollback_DefersDestroy(CInstance*, bool) { return false; }
