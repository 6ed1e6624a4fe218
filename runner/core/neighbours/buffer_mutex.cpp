/*
 * Hands out one function-local lock, shared by every caller.
 */
#include "runner/core/neighbours/buffer_mutex.h"

#include "runner/core/mutex.h"

Mutex& BufferTable_Mutex() {
    static Mutex lock;
    return lock;
}
