#pragma once
// What every part of the library shares: the installed service tables, the last-error text,
// logging, the clock, allocation helpers and the check after each call into the AL-style layer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "runner/audio/qbal/qbal.h"

namespace qbal {

extern QBAL_AllocatorFunctions g_alloc;
extern QBAL_FileSystemFunctions g_files;
extern QBAL_LoggingFunctions g_logger;
extern QBAL_MutexFunctions g_mutexes;
extern QBAL_ThreadFunctions g_threads;

// Formats the message into the last-error text and returns code.
int Fail(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

#define QBAL_LOG(level, ...) ::qbal::g_logger.log((level), __VA_ARGS__)

// Reads and clears the AL-style layer's error; logs it at level 2 when set.
int CheckError(const char* step, const char* file, const char* function, int line);
#define QBAL_CHECK(step) ::qbal::CheckError((step), __FILE__, __func__, __LINE__)

void* Alloc(size_t size);
void Free(void* block);

template <class T, class... A>
T* New(A&&... args) {
    return new (Alloc(sizeof(T))) T(std::forward<A>(args)...);
}
template <class T>
void Delete(T* p) noexcept {
    if (!p) return;
    p->~T();
    Free(p);
}

// std allocator over the allocator table, so shared effects live in the library's memory.
template <class T>
struct TableAllocator {
    using value_type = T;
    TableAllocator() = default;
    template <class U>
    TableAllocator(const TableAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(Alloc(n * sizeof(T))); }
    void deallocate(T* p, size_t) { Free(p); }
    template <class U>
    bool operator==(const TableAllocator<U>&) const { return true; }
};

// A lock made through the mutex table.
class TableMutex {
public:
    TableMutex() : m_handle(g_mutexes.create()) {}
    ~TableMutex() { g_mutexes.destroy(m_handle); }
    TableMutex(const TableMutex&) = delete;
    TableMutex& operator=(const TableMutex&) = delete;
    void lock() { g_mutexes.lock(m_handle); }
    void unlock() { g_mutexes.unlock(m_handle); }

private:
    void* m_handle;
};

// Nanoseconds from the high-resolution clock, or from the clock a test or offline device injected.
int64_t NowNs();
using ClockSource = int64_t (*)(void* user);
void SetClockSource(ClockSource source, void* user);

// The time of the last library tick; sources take it as their play tick when they start.
extern std::atomic<int64_t> g_tickTimeNs;

}  // namespace qbal
