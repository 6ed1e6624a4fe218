/*
 * Forwards the data-structure lock to the one mutex in the core state; unlocking ignores the
 * token.
 */
#include "runner/core/ds/ds_mutex.h"

#include "runner/core/core_state.h"

intptr_t DsMutex_Lock(intptr_t token) {
    Core_State().dsMutex.Lock();
    return token;
}

void DsMutex_Unlock(intptr_t) { Core_State().dsMutex.Unlock(); }
void DsMutex_Borrow() { Core_State().dsMutex.Borrow(); }
void DsMutex_Return() { Core_State().dsMutex.Return(); }
