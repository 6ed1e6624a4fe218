/*
 * Adapts the runner's memory manager, C file calls, debug console and Mutex class to the function
 * tables the audio library calls through. Files and mutexes travel as untyped handles: what Open
 * or MutexCreate produces is cast back by the other functions of the same table, so handles must
 * not be mixed between tables. Audio_InstallPlatformServices hands the tables over one by one and
 * stops at the first failure.
 */
#include "runner/audio/devices/qbal_services.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "runner/audio/qbal/default_services.h"
#include "runner/audio/qbal/qbal.h"
#include "runner/core/memory_manager.h"
#include "runner/core/mutex.h"
#include "runner/core/base/console.h"

namespace {

void* Allocate(size_t size) { return MemoryManager::Alloc(size, "Platform\\MemoryManager", 94, true); }
// The library passes the alignment first and the memory manager takes the size first, so the
// arguments swap places.
void* AllocateAligned(size_t alignment, size_t size) {
    return MemoryManager::AllocAligned(size, static_cast<int>(alignment), "Platform\\MemoryManager", 96);
}
void Release(void* block) { MemoryManager::Free(block); }

// Paths arrive resolved and UTF-8, which the C runtime takes as they are here.
int Open(const char* path, void* context, int (*onOpened)(void*, void*), int (*onFailed)(void*)) {
    // A null path takes the same way out as a file that cannot be opened: onFailed runs, and its
    // result is returned. On success the open FILE goes to onOpened and has to be ended through
    // Close.
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    return f ? onOpened(f, context) : onFailed(context);
}
void Close(void* file) { std::fclose(static_cast<FILE*>(file)); }
size_t Read(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}
int Seek(void* file, int32_t offset, int origin) { return std::fseek(static_cast<FILE*>(file), offset, origin); }
long Tell(void* file) { return std::ftell(static_cast<FILE*>(file)); }

void Log(int, const char* format, ...) {
    // Longer messages are cut to 1023 characters and the terminating zero.
    char text[1024] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Printed as text: a file name with a percent sign in it is not a format again.
    Console_PrintfDebug("%s", text);
}

// The Mutex is constructed in place in a manager block, so MutexDestroy runs the destructor by
// hand and then frees the block instead of using delete.
void* MutexCreate() { return new (VH_ALLOC(sizeof(Mutex))) Mutex(""); }
void MutexDestroy(void* handle) {
    if (!handle) return;
    static_cast<Mutex*>(handle)->~Mutex();
    MemoryManager::Free(handle);
}
void MutexLock(void* handle) { static_cast<Mutex*>(handle)->Lock(); }
void MutexUnlock(void* handle) { static_cast<Mutex*>(handle)->Unlock(); }

const QBAL_AllocatorFunctions kAllocator = {Allocate, AllocateAligned, Release};
const QBAL_FileSystemFunctions kFiles = {Open, Close, Read, Seek, Tell};
const QBAL_LoggingFunctions kLogger = {Log};
const QBAL_MutexFunctions kMutexes = {MutexCreate, MutexDestroy, MutexLock, MutexUnlock};
// Library threads run on the library's standard-thread wrapper until the engine thread class lands.
const QBAL_ThreadFunctions kThreads = {qbal::StdThreadStart, qbal::StdThreadStop, qbal::StdThreadSleep,
                                       qbal::StdThreadShouldStop};

}  // namespace

// A failure leaves the tables before it installed: if the logger is refused, allocator and file
// system are already set, while mutexes and threads are not.
int Audio_InstallPlatformServices() {
    if (int r = QBAL_SetAllocator(&kAllocator)) return r;
    if (int r = QBAL_SetFileSystem(&kFiles)) return r;
    if (int r = QBAL_SetLogger(&kLogger)) return r;
    if (int r = QBAL_SetMutexFunctions(&kMutexes)) return r;
    return QBAL_SetThreadFunctions(&kThreads);
}
