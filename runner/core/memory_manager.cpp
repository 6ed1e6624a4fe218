// Pooled allocator: classes of 8..512 bytes and exactly 16 KB come from pools; the rest are C heap
// blocks behind a 32-byte guarded header.
#include "runner/core/memory_manager.h"

#include <atomic>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "runner/core/bucket.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"

namespace {
constexpr uint32_t kMagic1 = 0xDEADC0DE;
constexpr uint32_t kMagic2 = 0xBAADB00B;

// The 32 bytes in front of every heap block. The full 64-bit size is kept in the first word so
// blocks of 4 GB and more are counted right; the low 32 bits stay at offset 8 as well.
struct MemBlockHeader {
    uint64_t size64;
    uint32_t size;
    uint32_t magic1;
    uint32_t magic2;
    uint32_t zero[2];
    uint32_t unused;
};
static_assert(sizeof(MemBlockHeader) == 32);

struct ManagerState {
    CBucket<8, 131072, true> p8;
    CBucket<16, 262144, true> p16;
    CBucket<32, 262144, true> p32;
    CBucket<64, 524288, true> p64;
    CBucket<128, 524288, true> p128;
    CBucket<256, 1048576, true> p256;
    CBucket<512, 2097152, true> p512;
    CBucket<16384, 262144, true> p16k;
    CBucket<32768, 1048576, false> vmStacks;
    std::mutex stats;
    uint64_t live = 0;
    uint64_t peak = 0;
    std::mutex stripes[32];
    // Every live heap block by the address its owner holds (the aligned one for aligned blocks), in
    // stripes by address. A free looks a block up here instead of reading the bytes in front of it,
    // which for memory the C library handed out directly belong to somebody else.
    struct HeapStripe {
        std::mutex lock;
        std::unordered_map<const void*, MemBlockHeader*> blocks;
    } heap[32];
    std::atomic<bool> poolsOn{false};
};

// Made on first use and never destroyed, so static constructors and destructors of every file
// may allocate and free in any order.
ManagerState& S() {
    alignas(ManagerState) static unsigned char storage[sizeof(ManagerState)];
    static ManagerState* s = new (storage) ManagerState();
    return *s;
}

uint32_t StripeIndex(const void* p) {
    auto a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    return (((a >> 8) ^ a) * 7) & 31;
}

std::mutex& StripeOf(const void* p) { return S().stripes[StripeIndex(p)]; }

void Heap_Add(const void* p, MemBlockHeader* h) {
    auto& stripe = S().heap[StripeIndex(p)];
    std::lock_guard<std::mutex> hold(stripe.lock);
    stripe.blocks[p] = h;
}

// The header of the manager's heap block at p, or null when p is not one.
MemBlockHeader* Heap_Find(const void* p) {
    auto& stripe = S().heap[StripeIndex(p)];
    std::lock_guard<std::mutex> hold(stripe.lock);
    auto it = stripe.blocks.find(p);
    return it == stripe.blocks.end() ? nullptr : it->second;
}

// Takes p out of the registry; its header, or null when p is not a heap block of the manager.
MemBlockHeader* Heap_Take(const void* p) {
    auto& stripe = S().heap[StripeIndex(p)];
    std::lock_guard<std::mutex> hold(stripe.lock);
    auto it = stripe.blocks.find(p);
    if (it == stripe.blocks.end()) return nullptr;
    MemBlockHeader* h = it->second;
    stripe.blocks.erase(it);
    return h;
}

void* PoolAlloc(uint64_t size, bool zeroFill) {
    ManagerState& s = S();
    if (size <= 8) return s.p8.Alloc(zeroFill);
    if (size <= 16) return s.p16.Alloc(zeroFill);
    if (size <= 32) return s.p32.Alloc(zeroFill);
    if (size <= 64) return s.p64.Alloc(zeroFill);
    if (size <= 128) return s.p128.Alloc(zeroFill);
    if (size <= 256) return s.p256.Alloc(zeroFill);
    if (size <= 512) return s.p512.Alloc(zeroFill);
    return s.p16k.Alloc(zeroFill);
}

bool UsesPool(uint64_t size) { return S().poolsOn.load(std::memory_order_relaxed) && (size <= 512 || size == 16384); }

void* HeapAlloc(uint64_t size, bool zeroFill) {
    if (size > UINT64_MAX - sizeof(MemBlockHeader) - 64) return nullptr;  // size + header would wrap
    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + sizeof(MemBlockHeader)));
    if (!h) return nullptr;
    h->size64 = size;
    h->size = static_cast<uint32_t>(size);
    h->magic1 = kMagic1;
    h->magic2 = kMagic2;
    h->zero[0] = h->zero[1] = 0;
    if (zeroFill) std::memset(h + 1, 0, size);
    Heap_Add(h + 1, h);
    ManagerState& s = S();
    std::lock_guard<std::mutex> hold(s.stats);
    s.live += size;
    if (s.live > s.peak) s.peak = s.live;
    return h + 1;
}

void* RawAlloc(uint64_t size, bool zeroFill) { return UsesPool(size) ? PoolAlloc(size, zeroFill) : HeapAlloc(size, zeroFill); }

bool HasMagics(const MemBlockHeader* h) { return h->magic1 == kMagic1 && h->magic2 == kMagic2; }

void PrintUsageLines(uint64_t used, uint64_t freeBytes, uint64_t peak) {
    const struct {
        const char* format;
        uint64_t value;
    } lines[] = {{"Total memory used = %lld (0x%08llx) bytes %.2fMB\n", used},
                 {"Free memory = %lld (0x%08llx) bytes %.2fMB\n", freeBytes},
                 {"Peak memory used = %lld (0x%08llx) bytes %.2fMB\n", peak}};
    for (const auto& l : lines) {
        if (!l.value) continue;
        float mb = static_cast<float>(l.value) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
        Console_Printf(l.format, static_cast<long long>(l.value), static_cast<unsigned long long>(l.value), mb);
    }
}

void* ReportOutOfMemory(uint64_t size) {
    uint64_t used, freeBytes, peak;
    Memory_GatherStats(&used, &freeBytes, &peak);
    PrintUsageLines(used, freeBytes, peak);
    Error_Raise("Memory allocation failed: Attempting to allocate %llu bytes\n", static_cast<unsigned long long>(size));
    return nullptr;
}

void FreeUnlocked(void* p) {
    if (CBucketBase* pool = ChunkRegistry_Find(p)) {
        pool->FreeIfOwned(p);
        return;
    }
    MemBlockHeader* h = Heap_Take(p);
    if (!h) {
        std::free(p);  // memory taken straight from the C library
        return;
    }
    ManagerState& s = S();
    {
        std::lock_guard<std::mutex> hold(s.stats);
        s.live -= h->size64;
    }
    std::free(h);
}
// The calling thread's open batch (trivial, so reading it needs no first-use check).
struct FreeBatchState {
    int depth = 0;
    int count = 0;
    void** blocks = nullptr;  // kBatchBlocks each, taken from the C library on the first batch
    CBucketBase** pools = nullptr;
};
constexpr int kBatchBlocks = 4096;
thread_local FreeBatchState t_batch;

struct PoolChain {
    CBucketBase* pool;
    void* head;
    void* tail;
    uint32_t count;
};

void ReleaseBatch(FreeBatchState& b) {
    const int n = b.count;
    b.count = 0;
    ChunkRegistry_FindEach(b.blocks, n, b.pools);
    PoolChain chains[16];
    int chainCount = 0, heapCount = 0;
    uint64_t heapBytes = 0;
    for (int i = 0; i < n; ++i) {
        void* p = b.blocks[i];
        if (CBucketBase* pool = b.pools[i]) {
            int c = 0;
            while (c < chainCount && chains[c].pool != pool) ++c;
            if (c == chainCount) {
                if (chainCount == int(std::size(chains))) {  // more pools than the manager has: never
                    pool->FreeIfOwned(p);
                    continue;
                }
                chains[chainCount++] = {pool, nullptr, p, 0};
            }
            *static_cast<void**>(p) = chains[c].head;
            chains[c].head = p;
            ++chains[c].count;
            continue;
        }
        MemBlockHeader* h = Heap_Take(p);
        if (!h) {
            std::free(p);  // memory taken straight from the C library
            continue;
        }
        heapBytes += h->size64;
        b.blocks[heapCount++] = h;  // behind i: the entries read already
    }
    for (int c = 0; c < chainCount; ++c) chains[c].pool->FreeChain(chains[c].head, chains[c].tail, chains[c].count);
    if (heapBytes) {
        ManagerState& s = S();
        std::lock_guard<std::mutex> hold(s.stats);
        s.live -= heapBytes;
    }
    for (int i = 0; i < heapCount; ++i) std::free(b.blocks[i]);
}
}  // namespace

MemoryFreeBatch::MemoryFreeBatch() {
    FreeBatchState& b = t_batch;
    if (!b.blocks) {
        b.blocks = static_cast<void**>(std::malloc(sizeof(void*) * kBatchBlocks));
        b.pools = static_cast<CBucketBase**>(std::malloc(sizeof(CBucketBase*) * kBatchBlocks));
        if (!b.blocks || !b.pools) {  // no room to gather: frees stay one at a time
            std::free(b.blocks), std::free(b.pools);
            b.blocks = nullptr, b.pools = nullptr;
            return;
        }
    }
    ++b.depth;
}

MemoryFreeBatch::~MemoryFreeBatch() {
    FreeBatchState& b = t_batch;
    if (!b.blocks || b.depth == 0 || --b.depth > 0) return;
    if (b.count) ReleaseBatch(b);
}

void MemoryManager::Init() {
    S().poolsOn.store(true, std::memory_order_relaxed);
}

void* MemoryManager::Alloc(uint64_t size, const char*, int, bool zeroFill) {
    if (size == 0) return nullptr;
    void* p = RawAlloc(size, zeroFill);
    return p ? p : ReportOutOfMemory(size);
}

void* MemoryManager::AllocAligned(uint64_t size, int alignment, const char*, int) {
    if (size == 0) return nullptr;
    if (alignment < 1) alignment = 1;
    if (size > UINT64_MAX - uint64_t(alignment)) return nullptr;
    const uint64_t total = size + alignment - 1;
    const bool heap = !UsesPool(total);
    void* block = heap ? HeapAlloc(total, false) : PoolAlloc(total, false);
    if (!block) return nullptr;
    auto a = reinterpret_cast<uintptr_t>(block);
    uintptr_t aligned = (a + alignment - 1) & ~uintptr_t(alignment - 1);
    if (heap && aligned != a) Heap_Add(reinterpret_cast<void*>(aligned), Heap_Take(block));  // freed by this address
    return reinterpret_cast<void*>(aligned);
}

void MemoryManager::Free(void* p, bool skipStripeLock) {
    if (!p) return;
    if (FreeBatchState& b = t_batch; b.depth > 0) {
        b.blocks[b.count++] = p;
        if (b.count == kBatchBlocks) ReleaseBatch(b);
        return;
    }
    if (skipStripeLock) {
        FreeUnlocked(p);
        return;
    }
    std::lock_guard<std::mutex> hold(StripeOf(p));
    FreeUnlocked(p);
}

void* MemoryManager::Realloc(void* p, uint64_t size, const char* file, int line) {
    if (!p) return Alloc(size, file, line, true);
    uint64_t old;
    CBucketBase* pool = ChunkRegistry_Find(p);
    if (pool) {
        old = static_cast<uint64_t>(pool->ElementSize());
    } else {
        MemBlockHeader* h = Heap_Find(p);
        if (!h || !HasMagics(h)) {
            Console_Printf("Why are we reallocing a block that we didn't alloc?!\n");
            std::abort();
        }
        old = h->size64;
    }
    if (old == size) return p;
    if (size == 0) {
        Free(p, true);
        return nullptr;
    }
    // A heap block that stays one is resized in place by the C library, which can move large blocks
    // without copying or touching their pages; only the growth is zero-filled.
    MemBlockHeader* h = pool ? nullptr : Heap_Find(p);
    if (h && !UsesPool(size) && reinterpret_cast<void*>(h + 1) == p &&
        size <= UINT64_MAX - sizeof(MemBlockHeader) - 64) {
        Heap_Take(p);
        auto* moved = static_cast<MemBlockHeader*>(std::realloc(h, size + sizeof(MemBlockHeader)));
        if (!moved) {
            Heap_Add(p, h);  // the block is still there, unchanged
            return ReportOutOfMemory(size);
        }
        Heap_Add(moved + 1, moved);
        if (size > old) std::memset(reinterpret_cast<uint8_t*>(moved + 1) + old, 0, size - old);
        moved->size64 = size;
        moved->size = static_cast<uint32_t>(size);
        ManagerState& s = S();
        std::lock_guard<std::mutex> hold(s.stats);
        s.live = s.live - old + size;
        if (s.live > s.peak) s.peak = s.live;
        return moved + 1;
    }
    void* q = Alloc(size, file, line, true);
    if (q) {
        std::memcpy(q, p, old < size ? old : size);
        Free(p, true);
    }
    return q;
}

void* MemoryManager::ReallocAndStore(void** p, uint64_t size, const char* file, int line) {
    *p = Realloc(*p, size, file, line);
    return *p;
}

bool MemoryManager::IsManagedBlock(const void* p) {
    if (!p || ChunkRegistry_Find(p)) return false;
    return Heap_Find(p) != nullptr;
}

uint64_t MemoryManager::GetPoolFreeBytes() {
    ManagerState& s = S();
    return s.p8.FreeBytes() + s.p16.FreeBytes() + s.p32.FreeBytes() + s.p64.FreeBytes() + s.p128.FreeBytes() +
           s.p256.FreeBytes() + s.p512.FreeBytes() + s.p16k.FreeBytes() + s.vmStacks.FreeBytes();
}

uint64_t MemoryManager::GetPoolBytesInUse() {
    ManagerState& s = S();
    return s.p8.InUseBytes() + s.p16.InUseBytes() + s.p32.InUseBytes() + s.p64.InUseBytes() + s.p128.InUseBytes() +
           s.p256.InUseBytes() + s.p512.InUseBytes() + s.p16k.InUseBytes();
}

uint64_t MemoryManager::GetLiveBytes() {
    std::lock_guard<std::mutex> hold(S().stats);
    return S().live;
}

uint64_t MemoryManager::GetPeakBytes() {
    std::lock_guard<std::mutex> hold(S().stats);
    return S().peak;
}

uint64_t MemoryManager::RaisePeak(uint64_t value) {
    std::lock_guard<std::mutex> hold(S().stats);
    if (value > S().peak) S().peak = value;
    return S().peak;
}

void MemoryManager::ReportUsage(UsageCallback callback, void* user, bool quiet) {
    uint64_t used, freeBytes, peak;
    Memory_GatherStats(&used, &freeBytes, &peak);
    if (callback) {
        if (used) callback(user, "totalUsed", used);
        if (freeBytes) callback(user, "free", freeBytes);
        if (peak) callback(user, "peakUsage", peak);
    }
    if (!quiet) PrintUsageLines(used, freeBytes, peak);
}

void* VMStackPool_Alloc() { return S().vmStacks.Alloc(false); }
bool VMStackPool_Free(void* p) { return p && S().vmStacks.FreeIfOwned(p); }

void* MemoryManager::MallocLike(size_t size) { return Alloc(size, __FILE__, __LINE__, false); }
void* MemoryManager::CallocLike(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    return Alloc(count * size, __FILE__, __LINE__, true);
}
void* MemoryManager::ReallocLike(void* p, size_t size) { return Realloc(p, size, __FILE__, __LINE__); }
void MemoryManager::FreeLike(void* p) { Free(p); }
char* MemoryManager::StrDup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* d = static_cast<char*>(Alloc(n, __FILE__, __LINE__, true));
    if (d) std::memcpy(d, text, n);
    return d;
}
