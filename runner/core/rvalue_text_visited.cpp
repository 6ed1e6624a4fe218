#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/base/console.h"

namespace {
const void** g_entries = nullptr;
int g_count = 0;
int g_capacity = 0;

// First position whose entry is above the address.
int UpperBound(const void* address) {
    int lo = 0, hi = g_count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (VisitedSet_ComparePointers(g_entries[mid], address) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Position of the address, or -1.
int Find(const void* address) {
    int lo = 0, hi = g_count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = VisitedSet_ComparePointers(g_entries[mid], address);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}
}  // namespace

int VisitedSet_ComparePointers(const void* a, const void* b) {
    auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int VisitedSet_Insert(const void* address) {
    if (g_count == g_capacity) {
        int grown = g_capacity == 0 ? 10 : g_capacity + g_capacity / 2;
        g_entries = static_cast<const void**>(VH_REALLOC(g_entries, uint64_t(grown) * sizeof(void*)));
        g_capacity = grown;
    }
    int at = UpperBound(address);
    for (int i = g_count; i > at; --i) g_entries[i] = g_entries[i - 1];
    g_entries[at] = address;
    ++g_count;
    return at;
}

bool VisitedSet_Contains(const void* address) { return Find(address) >= 0; }

void VisitedSet_Remove(const void* address) {
    int at = Find(address);
    if (at < 0) {
        Console_PrintfDebug("This should not happen\n");
        return;
    }
    for (int i = at; i + 1 < g_count; ++i) g_entries[i] = g_entries[i + 1];
    --g_count;
}

int VisitedSet_Count() { return g_count; }
