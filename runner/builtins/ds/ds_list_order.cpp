// Sorting and shuffling a list: elements move as whole slots (references and marks go with them).
#include <algorithm>
#include <vector>

#include "runner/builtins/ds/ds_list.h"
#include "runner/shell/random.h"

namespace {
// Bottom-up merge sort: it stays within its arrays and keeps every element whatever the
// comparator answers, which matters because mixed kinds do not form a consistent order.
template <class Less>
void MergeSort(RValue* items, int32_t count, Less less) {
    if (count < 2) return;
    std::vector<RValue> scratch(static_cast<size_t>(count));
    RValue* from = items;
    RValue* to = scratch.data();
    for (int32_t width = 1; width < count; width *= 2) {
        for (int32_t lo = 0; lo < count; lo += 2 * width) {
            int32_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
            int32_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) to[out++] = less(from[b], from[a]) ? from[b++] : from[a++];
            while (a < mid) to[out++] = from[a++];
            while (b < hi) to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    if (from != items)
        for (int32_t i = 0; i < count; ++i) items[i] = from[i];
}
}  // namespace

void CDS_List::Sort(bool ascending) {
    int direction = ascending ? 1 : -1;
    MergeSort(m_items, m_count, [direction](const RValue& a, const RValue& b) { return Ds_Compare(&a, &b) * direction < 0; });
}

void CDS_List::Shuffle() {
    int32_t swaps = m_count * 8;
    for (int32_t k = 0; k < swaps; ++k) {
        uint32_t i = Random_Int(m_count), j = Random_Int(m_count);
        std::swap(m_items[i], m_items[j]);
    }
}
