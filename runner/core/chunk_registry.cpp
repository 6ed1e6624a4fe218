// The table lives in the C heap: it serves the manager and must not allocate through it.
#include "runner/core/chunk_registry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
struct Registry {
    uintptr_t* pairs = nullptr;  // {first, last} per chunk, sorted by address
    int count = 0;
    int capacity = 0;
    std::mutex lock;
};

Registry& Reg() {
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry* r = new (storage) Registry();  // never destroyed: pools outlive every static
    return *r;
}
}  // namespace

void ChunkRegistry_Add(void* first, void* last) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> hold(r.lock);
    if (!r.pairs) {
        r.capacity = 16;
        r.pairs = static_cast<uintptr_t*>(std::malloc(sizeof(uintptr_t) * 2 * r.capacity));
        if (!r.pairs) std::abort();
    }
    if (r.count + 1 >= r.capacity) {
        int cap = r.capacity * 3 / 2;
        auto* grown = static_cast<uintptr_t*>(std::realloc(r.pairs, sizeof(uintptr_t) * 2 * cap));
        if (!grown) std::abort();
        r.pairs = grown;
        r.capacity = cap;
    }
    auto f = reinterpret_cast<uintptr_t>(first);
    int at = 0;
    while (at < r.count && r.pairs[2 * at] <= f) ++at;
    std::memmove(r.pairs + 2 * at + 2, r.pairs + 2 * at, sizeof(uintptr_t) * 2 * (r.count - at));
    r.pairs[2 * at] = f;
    r.pairs[2 * at + 1] = reinterpret_cast<uintptr_t>(last);
    ++r.count;
}

namespace {
// The pair index (0, 1, ...) of the chunk that holds address a, or -1.
int FindLocked(const Registry& r, uintptr_t a) {
    int lo = 0, hi = 2 * r.count;  // first address >= a
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (r.pairs[mid] < a) lo = mid + 1;
        else hi = mid;
    }
    if (lo >= 2 * r.count || (lo & 1) == 0) return -1;
    return lo / 2;
}

CBucketBase* PoolOf(const Registry& r, int chunk) {
    return chunk < 0 ? nullptr : reinterpret_cast<CBucketBase**>(r.pairs[2 * chunk])[1];
}
}  // namespace

CBucketBase* ChunkRegistry_Find(const void* p) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> hold(r.lock);
    return PoolOf(r, FindLocked(r, reinterpret_cast<uintptr_t>(p)));
}

void ChunkRegistry_FindEach(void* const* pointers, int count, CBucketBase** pools) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> hold(r.lock);
    // A batch's blocks come from a few chunks: the chunks found last are looked at before a search.
    constexpr int kRecent = 8;
    struct Recent {
        uintptr_t first = 1, last = 0;  // empty
        CBucketBase* pool = nullptr;
    } recent[kRecent];
    int next = 0;
    for (int i = 0; i < count; ++i) {
        const auto a = reinterpret_cast<uintptr_t>(pointers[i]);
        int k = 0;
        while (k < kRecent && !(a > recent[k].first && a <= recent[k].last)) ++k;  // (first, last], as found
        if (k < kRecent) {
            pools[i] = recent[k].pool;
            continue;
        }
        const int chunk = FindLocked(r, a);
        pools[i] = PoolOf(r, chunk);
        if (chunk < 0) continue;
        recent[next] = {r.pairs[2 * chunk], r.pairs[2 * chunk + 1], pools[i]};
        next = (next + 1) % kRecent;
    }
}
