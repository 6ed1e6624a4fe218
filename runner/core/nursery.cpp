#include "runner/core/nursery.h"

#include <cstdint>

#include "runner/core/memory_manager.h"
#include "runner/core/mutex.h"

namespace {
struct Nursery {
    uint8_t* main = nullptr;
    int mainSize = 0;
    int target = 0;
    uint8_t* bump = nullptr;
    int remaining = 0;
    void* latest = nullptr;
    void* overflow = nullptr;  // chunks linked through their first 8 bytes
};

Nursery g_nursery;

Mutex& Lock() {
    static Mutex m("NurseryMutex");
    return m;
}
}  // namespace

void* Nursery_Alloc(int n) {
    if (n < 0) return nullptr;
    std::lock_guard<Mutex> hold(Lock());
    Nursery& s = g_nursery;
    if (s.remaining < n) {
        int64_t size = int64_t(s.target) * 3 / 2;
        if (size < n) size = int64_t(n) * 3 / 2;
        auto* chunk = static_cast<uint8_t*>(VH_ALLOC(uint64_t(size) + 8));
        if (!chunk) return nullptr;
        s.target = static_cast<int>(size);
        *reinterpret_cast<void**>(chunk) = s.overflow;
        s.overflow = chunk;
        s.bump = chunk + 8;
        s.remaining = static_cast<int>(size);  // the new chunk's room, not what was left before
    }
    void* p = s.bump;
    s.bump += n;
    s.remaining -= n;
    s.latest = p;
    return p;
}

void Nursery_Release(void* p) {
    std::lock_guard<Mutex> hold(Lock());
    Nursery& s = g_nursery;
    if (!p || p != s.latest) return;
    auto* at = static_cast<uint8_t*>(p);
    s.remaining += static_cast<int>(s.bump - at);
    s.bump = at;
    s.latest = nullptr;
}

void Nursery_Reset() {
    std::lock_guard<Mutex> hold(Lock());
    Nursery& s = g_nursery;
    while (s.overflow) {
        void* next = *static_cast<void**>(s.overflow);
        VH_FREE(s.overflow);
        s.overflow = next;
    }
    if (s.target != s.mainSize) {
        s.main = static_cast<uint8_t*>(VH_REALLOC(s.main, uint64_t(s.target)));
        s.mainSize = s.main ? s.target : 0;
    }
    s.bump = s.main;
    s.remaining = s.mainSize;
    s.latest = nullptr;
}

NurseryState Nursery_GetState() {
    std::lock_guard<Mutex> hold(Lock());
    return {g_nursery.main, g_nursery.mainSize, g_nursery.target, g_nursery.remaining};
}
