#pragma once
// The one allocator of the runtime and engine: size-class pools, guarded heap blocks, statistics,
// the per-frame nursery (nursery.h) and the named Mutex wrapper (mutex.h).
#include <cstddef>
#include <cstdint>

class MemoryManager {
public:
    // Switches the size-class pools on; until then every allocation is a heap block.
    static void Init();
    // A block of size bytes (null for 0); file and line name the caller and are not stored.
    static void* Alloc(uint64_t size, const char* file, int line, bool zeroFill);
    // A block aligned to alignment (a power of two); release it with Free, never Realloc it.
    static void* AllocAligned(uint64_t size, int alignment, const char* file, int line);
    // Releases any block of the manager; null is ignored. Only Realloc passes skipStripeLock.
    static void Free(void* p, bool skipStripeLock = false);
    // Always moves unless the size is unchanged; a grown tail reads as zeros; size 0 frees and gives null.
    static void* Realloc(void* p, uint64_t size, const char* file, int line);
    // Realloc that also stores the result in *p.
    static void* ReallocAndStore(void** p, uint64_t size, const char* file, int line);
    // True for a guarded heap block (aligned or not); false for pool elements and null.
    static bool IsManagedBlock(const void* p);
    using UsageCallback = void (*)(void* user, const char* key, uint64_t value);
    // Calls back "totalUsed", "free", "peakUsage" for each nonzero figure; prints them unless quiet.
    static void ReportUsage(UsageCallback callback, void* user, bool quiet);
    // Bytes on the free lists of the registered pools and the interpreter-stack pool.
    static uint64_t GetPoolFreeBytes();
    // Bytes of the registered pools' elements handed out and not given back.
    static uint64_t GetPoolBytesInUse();
    // Bytes of live heap blocks (sum of requested sizes), and their peak.
    static uint64_t GetLiveBytes();
    static uint64_t GetPeakBytes();
    // Raises the peak to at least value; returns the peak.
    static uint64_t RaisePeak(uint64_t value);

    // C-style entry points for C libraries that accept an allocator.
    static void* MallocLike(size_t size);
    static void* CallocLike(size_t count, size_t size);
    static void* ReallocLike(void* p, size_t size);
    static void FreeLike(void* p);
    static char* StrDup(const char* text);
};

// While one is open on a thread, that thread's frees wait and are released together when the
// outermost closes (and every few thousand blocks): each pool's lock, the registry's lock and the
// statistics lock once for the lot instead of a stripe lock and two more for every block. For a
// thread that frees many small blocks in a row, the collector's.
class MemoryFreeBatch {
public:
    MemoryFreeBatch();
    ~MemoryFreeBatch();
    MemoryFreeBatch(const MemoryFreeBatch&) = delete;
    MemoryFreeBatch& operator=(const MemoryFreeBatch&) = delete;
};

// Interpreter stacks: 32 KB blocks from a private pool (not reachable through MemoryManager::Free).
void* VMStackPool_Alloc();
// Gives a stack back; false when p is not one of the pool's elements.
bool VMStackPool_Free(void* p);

// Usage figures: used = live heap bytes less the pools' free bytes, free = those free bytes,
// peak = the manager's peak raised to used.
void Memory_GatherStats(uint64_t* used, uint64_t* freeBytes, uint64_t* peak);

#define VH_ALLOC(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define VH_ALLOC_NOCLEAR(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define VH_REALLOC(p, size) MemoryManager::Realloc((p), (size), __FILE__, __LINE__)
#define VH_FREE(p) MemoryManager::Free((p))

// Engine classes derive from this to get zero-filled instances through the manager.
struct ManagedAlloc {
    static void* operator new(size_t size) { return MemoryManager::Alloc(size, __FILE__, __LINE__, true); }
    static void* operator new[](size_t size) { return MemoryManager::Alloc(size, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager::Free(p); }
    static void operator delete[](void* p) { MemoryManager::Free(p); }
};
