#pragma once
// The one allocator of the runtime and engine: size-class pools, guarded heap blocks, statistics,
// the per-frame nursery and the named Mutex wrapper.
#include <cstddef>
#include <cstdint>

class MemoryManager {
public:
    static void Init();
    static void* Alloc(uint64_t size, const char* file, int line, bool zeroFill);
    static void* AllocAligned(uint64_t size, int alignment, const char* file, int line);
    static void Free(void* p, bool skipStripeLock = false);
    static void* Realloc(void* p, uint64_t size, const char* file, int line);
    static void* ReallocAndStore(void** p, uint64_t size, const char* file, int line);
    static bool IsManagedBlock(const void* p);
    using UsageCallback = void (*)(void* user, const char* key, uint64_t value);
    static void ReportUsage(UsageCallback callback, void* user, bool quiet);
    static uint64_t GetPoolFreeBytes();

    // C-style entry points for C libraries that accept an allocator.
    static void* MallocLike(size_t size);
    static void* CallocLike(size_t count, size_t size);
    static void* ReallocLike(void* p, size_t size);
    static void FreeLike(void* p);
    static char* StrDup(const char* text);
};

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
