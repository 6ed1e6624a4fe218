// The tables installed when the client gives none: the C heap, C streams, standard output, a
// recursive mutex and a standard thread with a stop flag.
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "runner/audio/qbal/default_services.h"

namespace qbal {
namespace {

// malloc may answer a zero-byte request with null, which would look like a failed allocation, so
// the request is raised to one byte.
void* HeapAlloc(size_t size) { return std::malloc(size ? size : 1); }
// The alignment is ignored: the library never asks for more than the heap gives.
void* HeapAllocAligned(size_t, size_t size) { return std::malloc(size ? size : 1); }
void HeapFree(void* block) { std::free(block); }

// Exactly one callback runs before the call returns, and its result is the return value. onOpened
// gets the FILE pointer that the close, read, seek and tell entries cast back; onFailed gets only
// the context.
int StdOpen(const char* path, void* context, int (*onOpened)(void*, void*), int (*onFailed)(void*)) {
    FILE* f = std::fopen(path, "r");
    return f ? onOpened(f, context) : onFailed(context);
}
void StdClose(void* file) { std::fclose(static_cast<FILE*>(file)); }
size_t StdRead(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}
int StdSeek(void* file, int32_t offset, int origin) { return std::fseek(static_cast<FILE*>(file), offset, origin); }
long StdTell(void* file) { return std::ftell(static_cast<FILE*>(file)); }

// The first argument is ignored, so every message is printed, and no line break is added after it.
void StdLog(int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

// A thread that already holds the mutex may lock it again, but must unlock it once for each lock
// before another thread can enter.
void* MutexCreate() { return new std::recursive_mutex; }
void MutexDestroy(void* h) { delete static_cast<std::recursive_mutex*>(h); }
void MutexLock(void* h) { static_cast<std::recursive_mutex*>(h)->lock(); }
void MutexUnlock(void* h) { static_cast<std::recursive_mutex*>(h)->unlock(); }

}  // namespace

bool StdThreadStart(void** handle, void (*entry)(void*), void* argument) {
    // The handle is stored before the thread starts, because the entry may poll it for the stop
    // flag straight away.
    auto* t = new StdThread;
    *handle = t;
    try {
        t->thread = std::thread(entry, argument);
    } catch (...) {
        *handle = nullptr;
        // std::thread throws when no thread can be started. The caller then finds a null handle,
        // which StdThreadStop accepts and ignores.
        delete t;
        return false;
    }
    return true;
}
void StdThreadStop(void* handle) {
    auto* t = static_cast<StdThread*>(handle);
    if (!t) return;
    // Raise the flag before joining: an entry that loops until told to stop would otherwise keep
    // join waiting for good. The thread must not stop itself, since it cannot join itself.
    t->stop.store(true);
    if (t->thread.joinable()) t->thread.join();
    delete t;
}
void StdThreadSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
// A null handle reads as a stop request, so a loop polling one ends instead of running on.
bool StdThreadShouldStop(void* handle) {
    auto* t = static_cast<StdThread*>(handle);
    return !t || t->stop.load();
}

const QBAL_AllocatorFunctions kDefaultAllocator = {HeapAlloc, HeapAllocAligned, HeapFree};
const QBAL_FileSystemFunctions kDefaultFiles = {StdOpen, StdClose, StdRead, StdSeek, StdTell};
const QBAL_LoggingFunctions kDefaultLogger = {StdLog};
const QBAL_MutexFunctions kDefaultMutexes = {MutexCreate, MutexDestroy, MutexLock, MutexUnlock};
const QBAL_ThreadFunctions kDefaultThreads = {StdThreadStart, StdThreadStop, StdThreadSleep, StdThreadShouldStop};

}  // namespace qbal
