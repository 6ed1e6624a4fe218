// Sorting and shuffling a list: elements move as whole slots (references and marks go with them).
#include <algorithm>

#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_merge_sort.h"
#include "runner/core/base/random.h"


void CDS_List::Sort(bool ascending) {
    int direction = ascending ? 1 : -1;
    Ds_MergeSort(m_items, m_count, [direction](const RValue& a, const RValue& b) { return Ds_Compare(&a, &b) * direction < 0; });
}

void CDS_List::Shuffle() {
    int32_t swaps = m_count * 8;
    for (int32_t k = 0; k < swaps; ++k) {
        uint32_t i = Random_Int(m_count), j = Random_Int(m_count);
        std::swap(m_items[i], m_items[j]);
    }
}
