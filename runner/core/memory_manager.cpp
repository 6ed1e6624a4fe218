// Placeholder allocator over the C heap until the pooled manager lands; same interface.
#include "runner/core/memory_manager.h"

#include <cstdlib>
#include <cstring>

namespace {
struct Header {
    uint64_t size;
    uint64_t pad;
};
}  // namespace

void MemoryManager::Init() {}

void* MemoryManager::Alloc(uint64_t size, const char*, int, bool zeroFill) {
    if (size == 0) return nullptr;
    auto* h = static_cast<Header*>(zeroFill ? std::calloc(1, size + sizeof(Header)) : std::malloc(size + sizeof(Header)));
    if (!h) return nullptr;
    h->size = size;
    return h + 1;
}

void* MemoryManager::AllocAligned(uint64_t size, int alignment, const char* file, int line) {
    return Alloc(size + static_cast<uint64_t>(alignment), file, line, true);  // placeholder: not aligned-freeable
}

void MemoryManager::Free(void* p, bool) {
    if (p) std::free(static_cast<Header*>(p) - 1);
}

void* MemoryManager::Realloc(void* p, uint64_t size, const char* file, int line) {
    if (size == 0) {
        Free(p);
        return nullptr;
    }
    void* n = Alloc(size, file, line, true);
    if (p) {
        uint64_t old = (static_cast<Header*>(p) - 1)->size;
        std::memcpy(n, p, old < size ? old : size);
        Free(p);
    }
    return n;
}

void* MemoryManager::ReallocAndStore(void** p, uint64_t size, const char* file, int line) {
    *p = Realloc(*p, size, file, line);
    return *p;
}

bool MemoryManager::IsManagedBlock(const void* p) { return p != nullptr; }
void MemoryManager::ReportUsage(UsageCallback, void*, bool) {}
uint64_t MemoryManager::GetPoolFreeBytes() { return 0; }
void* MemoryManager::MallocLike(size_t size) { return Alloc(size, __FILE__, __LINE__, false); }
void* MemoryManager::CallocLike(size_t count, size_t size) { return Alloc(count * size, __FILE__, __LINE__, true); }
void* MemoryManager::ReallocLike(void* p, size_t size) { return Realloc(p, size, __FILE__, __LINE__); }
void MemoryManager::FreeLike(void* p) { Free(p); }
char* MemoryManager::StrDup(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* d = static_cast<char*>(Alloc(n, __FILE__, __LINE__, true));
    std::memcpy(d, text, n);
    return d;
}
