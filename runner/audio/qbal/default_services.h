#pragma once
// Default service tables and the small standard-thread wrapper they share with the runner's own
// thread table until the engine thread class is available.
#include <atomic>
#include <thread>

#include "runner/audio/qbal/qbal.h"

namespace qbal {

// The handle StdThreadStart gives: owned by the caller until StdThreadStop joins and frees it.
struct StdThread {
    std::thread thread;             // runs the entry function once
    std::atomic<bool> stop{false};  // raised by StdThreadStop; the entry polls it through shouldStop
};
bool StdThreadStart(void** handle, void (*entry)(void*), void* argument);
void StdThreadStop(void* handle);
void StdThreadSleep(uint32_t milliseconds);
bool StdThreadShouldStop(void* handle);

extern const QBAL_AllocatorFunctions kDefaultAllocator;
extern const QBAL_FileSystemFunctions kDefaultFiles;
extern const QBAL_LoggingFunctions kDefaultLogger;
extern const QBAL_MutexFunctions kDefaultMutexes;
extern const QBAL_ThreadFunctions kDefaultThreads;

}  // namespace qbal
