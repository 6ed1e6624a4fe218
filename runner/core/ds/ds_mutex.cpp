#include "runner/core/ds/ds_mutex.h"

#include "runner/core/mutex.h"

namespace {
// Made with the process, not on first use: producer threads may take it before the game
// thread ever does, and a lazy creation would race between them.
Mutex g_DsMutex("DsMutex");
}  // namespace

intptr_t DsMutex_Lock(intptr_t token) {
    g_DsMutex.Lock();
    return token;
}

void DsMutex_Unlock(intptr_t) { g_DsMutex.Unlock(); }
void DsMutex_Borrow() { g_DsMutex.Borrow(); }
void DsMutex_Return() { g_DsMutex.Return(); }
