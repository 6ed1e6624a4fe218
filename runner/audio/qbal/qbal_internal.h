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

// The platform service tables the runner installs through QBAL_Set* before QBAL_Init, each taken
// whole; until then (and after a null table) the defaults of default_services.h. Written on the main
// thread while no library thread runs, read from every thread.
struct ServiceTables {
    QBAL_AllocatorFunctions alloc;    // every block the library allocates, samples included
    QBAL_FileSystemFunctions files;   // opening and reading sound files
    QBAL_LoggingFunctions logger;     // QBAL_LOG's lines (level 2: errors, 5: state changes)
    QBAL_MutexFunctions mutexes;      // the recursive locks behind TableMutex
    QBAL_ThreadFunctions threads;     // device, stream and group-loader threads
};
// A record of its own rather than part of the library's state (qbal_state.h): every file reaches it
// through this header, TableMutex and QBAL_LOG included. Made on first use and never destroyed, so
// threads and locks that outlive static objects at exit still find their tables.
ServiceTables& Services();

// Formats the message into the last-error text and returns code.
int Fail(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

#define QBAL_LOG(level, ...) ::qbal::Services().logger.log((level), __VA_ARGS__)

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
    TableMutex() : m_handle(Services().mutexes.create()) {}
    ~TableMutex() { Services().mutexes.destroy(m_handle); }
    TableMutex(const TableMutex&) = delete;
    TableMutex& operator=(const TableMutex&) = delete;
    void lock() { Services().mutexes.lock(m_handle); }
    void unlock() { Services().mutexes.unlock(m_handle); }

private:
    void* m_handle;  // from the mutex table's create; destroyed through the same table
};

// Nanoseconds from the high-resolution clock, or from the clock a test or offline device injected.
int64_t NowNs();
using ClockSource = int64_t (*)(void* user);
void SetClockSource(ClockSource source, void* user);
// True while NowNs() reads the steady clock: a thread may then sleep until a time it computes.
bool ClockIsSteady();

}  // namespace qbal
