#pragma once
// The exception path of code that holds a mutex: the holder points at the locked mutex (null when
// nothing was locked), which is unlocked so a passing exception leaves it free.
#include "runner/core/mutex.h"

inline void ScopedLock_Release(Mutex* const* holder) {
    if (holder && *holder) (*holder)->Unlock();
}
