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

CBucketBase* ChunkRegistry_Find(const void* p) {
    Registry& r = Reg();
    auto a = reinterpret_cast<uintptr_t>(p);
    std::lock_guard<std::mutex> hold(r.lock);
    int lo = 0, hi = 2 * r.count;  // first address >= a
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (r.pairs[mid] < a) lo = mid + 1;
        else hi = mid;
    }
    if (lo >= 2 * r.count || (lo & 1) == 0) return nullptr;
    return reinterpret_cast<CBucketBase**>(r.pairs[lo - 1])[1];
}
