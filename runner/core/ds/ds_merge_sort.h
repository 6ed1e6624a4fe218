#pragma once
// Bottom-up merge sort for the containers: it stays within its arrays and keeps every element
// whatever the comparator answers, which matters because mixed kinds do not form a consistent order.
#include <algorithm>
#include <cstdint>
#include <vector>

template <class T, class Less>
void Ds_MergeSort(T* items, int32_t count, Less less) {
    if (count < 2) return;
    std::vector<T> scratch(static_cast<size_t>(count));
    T* from = items;
    T* to = scratch.data();
    const int64_t n = count;
    for (int64_t width = 1; width < n; width *= 2) {
        for (int64_t lo = 0; lo < n; lo += 2 * width) {
            int64_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int64_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) to[out++] = less(from[b], from[a]) ? from[b++] : from[a++];
            while (a < mid) to[out++] = from[a++];
            while (b < hi) to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    if (from != items) std::copy(from, from + n, items);
}
