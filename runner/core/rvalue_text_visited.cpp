/*
 * Keeps the addresses of containers being printed in one sorted array held by the core state.
 * Inserting finds the place by binary search and shifts the tail up; removing shifts it down
 * again. Both searches rely on the order set by VisitedSet_ComparePointers.
 */
#include "runner/core/memory_manager.h"
#include "runner/core/core_state.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/base/console.h"

namespace {
CoreState& VisitedCore() { return Core_State(); }

// First position whose entry is above the address.
int UpperBound(const void* address) {
    int lo = 0, hi = VisitedCore().visitedCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (VisitedSet_ComparePointers(VisitedCore().visited[mid], address) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Position of the address, or -1.
int Find(const void* address) {
    int lo = 0, hi = VisitedCore().visitedCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = VisitedSet_ComparePointers(VisitedCore().visited[mid], address);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}
}  // namespace

// Compares as integers, since ordering unrelated pointers is not defined by the language, and
// returns only a sign because a 64-bit difference may not fit an int.
int VisitedSet_ComparePointers(const void* a, const void* b) {
    auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int VisitedSet_Insert(const void* address) {
    if (VisitedCore().visitedCount == VisitedCore().visitedCapacity) {
        // Capacity runs 10, 15, 22 and so on. Growth must come before the shift, which writes one
        // slot past the current end.
        int grown = VisitedCore().visitedCapacity == 0 ? 10 : VisitedCore().visitedCapacity + VisitedCore().visitedCapacity / 2;
        VisitedCore().visited = static_cast<const void**>(VH_REALLOC(VisitedCore().visited, uint64_t(grown) * sizeof(void*)));
        VisitedCore().visitedCapacity = grown;
    }
    int at = UpperBound(address);
    // Moves from the top down so that no entry is overwritten before it is copied.
    for (int i = VisitedCore().visitedCount; i > at; --i) VisitedCore().visited[i] = VisitedCore().visited[i - 1];
    VisitedCore().visited[at] = address;
    ++VisitedCore().visitedCount;
    return at;
}

bool VisitedSet_Contains(const void* address) { return Find(address) >= 0; }

// Drops one entry per call, so an address inserted twice needs two removals.
void VisitedSet_Remove(const void* address) {
    int at = Find(address);
    if (at < 0) {
        Console_PrintfDebug("This should not happen\n");
        return;
    }
    for (int i = at; i + 1 < VisitedCore().visitedCount; ++i) VisitedCore().visited[i] = VisitedCore().visited[i + 1];
    --VisitedCore().visitedCount;
}

int VisitedSet_Count() { return VisitedCore().visitedCount; }
