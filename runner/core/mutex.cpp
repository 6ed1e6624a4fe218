/*
 * Wraps one process-wide lock, constructed in place in static storage so that no destructor runs
 * and code in late static destruction can still lock it.
 */
#include "runner/core/mutex.h"

#include <new>

namespace {
Mutex& MemoryManagerMutex() {
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* m = new (storage) Mutex("MemoryManagerMutex");  // outlives every static
    return *m;
}
}  // namespace

void MemoryManagerMutex_Create() { MemoryManagerMutex(); }
void MemoryManagerMutex_Lock() { MemoryManagerMutex().Lock(); }
void MemoryManagerMutex_Unlock() { MemoryManagerMutex().Unlock(); }
