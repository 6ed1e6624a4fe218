#pragma once
// An unstable comparison sort with the qsort contract (the comparator answers negative, zero or
// positive). Comparators here may contradict themselves (mixed kinds, script functions), which
// std::sort does not allow: every scan is bounded by the block, each partition step shrinks the
// work, and a depth limit hands over to heapsort, so any answers end in some permutation.
#include <cstdint>

namespace unstable_sort_detail {
template <typename T>
void Swap(T* a, T* b) {
    T t = *a;
    *a = *b;
    *b = t;
}

template <typename T, typename Compare>
void InsertionSort(T* a, int32_t n, Compare& compare) {
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = i; j > 0 && compare(a[j - 1], a[j]) > 0; --j) Swap(&a[j - 1], &a[j]);
}

template <typename T, typename Compare>
void SiftDown(T* a, int32_t root, int32_t n, Compare& compare) {
    for (;;) {
        int32_t child = 2 * root + 1;
        if (child >= n) return;
        if (child + 1 < n && compare(a[child], a[child + 1]) < 0) ++child;
        if (compare(a[root], a[child]) >= 0) return;
        Swap(&a[root], &a[child]);
        root = child;
    }
}

template <typename T, typename Compare>
void HeapSort(T* a, int32_t n, Compare& compare) {
    for (int32_t i = n / 2 - 1; i >= 0; --i) SiftDown(a, i, n, compare);
    for (int32_t end = n - 1; end > 0; --end) {
        Swap(&a[0], &a[end]);
        SiftDown(a, 0, end, compare);
    }
}

// Median of three as the pivot at a[0], then a guarded two-sided scan; the pivot ends at the
// returned position, in [0, n).
template <typename T, typename Compare>
int32_t Partition(T* a, int32_t n, Compare& compare) {
    const int32_t mid = n / 2;
    if (compare(a[mid], a[0]) < 0) Swap(&a[mid], &a[0]);
    if (compare(a[n - 1], a[mid]) < 0) {
        Swap(&a[n - 1], &a[mid]);
        if (compare(a[mid], a[0]) < 0) Swap(&a[mid], &a[0]);
    }
    Swap(&a[0], &a[mid]);
    int32_t i = 1, j = n - 1;
    for (;;) {
        while (i <= j && compare(a[i], a[0]) < 0) ++i;
        while (j >= i && compare(a[j], a[0]) > 0) --j;
        if (i >= j) break;
        Swap(&a[i], &a[j]);
        ++i;
        --j;
    }
    Swap(&a[0], &a[j]);
    return j;
}
}  // namespace unstable_sort_detail

template <typename T, typename Compare>
void UnstableSort(T* items, int32_t n, Compare compare) {
    using namespace unstable_sort_detail;
    constexpr int32_t kSmall = 16;
    int32_t depth = 0;
    for (int32_t m = n; m > 1; m >>= 1) depth += 2;
    // Loop on the larger side and recurse on the smaller: the stack stays logarithmic.
    struct Step {
        static void Run(T* a, int32_t count, int32_t depthLeft, Compare& compare) {
            while (count > kSmall) {
                if (depthLeft-- == 0) {
                    HeapSort(a, count, compare);
                    return;
                }
                const int32_t p = Partition(a, count, compare);
                const int32_t left = p, right = count - p - 1;
                if (left < right) {
                    Run(a, left, depthLeft, compare);
                    a += p + 1;
                    count = right;
                } else {
                    Run(a + p + 1, right, depthLeft, compare);
                    count = left;
                }
            }
            InsertionSort(a, count, compare);
        }
    };
    if (items && n > 1) Step::Run(items, n, depth, compare);
}
