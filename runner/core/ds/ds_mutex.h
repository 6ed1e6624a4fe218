#pragma once
// "DsMutex": the one lock of the data structures, recursive. It guards ds_maps and the id tables
// against the asynchronous producers that build result maps on their own threads.
#include <cstdint>

// Enters the lock and returns token (which only lets a scope guard pair the unlock).
intptr_t DsMutex_Lock(intptr_t token);
void DsMutex_Unlock(intptr_t token);
// Mutex::Borrow and Return of the lock, for a thread its holder waits for.
void DsMutex_Borrow();
void DsMutex_Return();

class DsMutexHold {
public:
    DsMutexHold() { DsMutex_Lock(0); }
    ~DsMutexHold() { DsMutex_Unlock(0); }
    DsMutexHold(const DsMutexHold&) = delete;
    DsMutexHold& operator=(const DsMutexHold&) = delete;
};
