#pragma once
// Plain growable array {capacity, used, items}: capacity grows to (3c + 2) / 2 when full.
#include <cstdint>

#include "runner/core/memory_manager.h"

template <class T>
class cGrowArray {
public:
    explicit cGrowArray(int capacity = 0) { Reset(capacity); }
    cGrowArray(const cGrowArray&) = delete;
    cGrowArray& operator=(const cGrowArray&) = delete;
    ~cGrowArray() { VH_FREE(m_items); }

    // Appends item; returns its position.
    int Append(const T& item) {
        if (m_used == m_capacity) {
            int cap = (3 * m_capacity + 2) / 2;
            m_items = static_cast<T*>(VH_REALLOC(m_items, sizeof(T) * uint64_t(cap)));
            m_capacity = cap;
        }
        int at = m_used;
        m_items[at] = item;
        if (m_used < at + 1) m_used = at + 1;
        return at;
    }
    // Frees the items and empties the array, then allocates capacity entries (when above 0).
    void Reset(int capacity) {
        VH_FREE(m_items);
        m_items = nullptr;
        m_used = 0;
        m_capacity = capacity > 0 ? capacity : 0;
        if (m_capacity) m_items = static_cast<T*>(VH_ALLOC(sizeof(T) * uint64_t(m_capacity)));
    }

    int Capacity() const { return m_capacity; }
    int Used() const { return m_used; }
    T& operator[](int i) { return m_items[i]; }

private:
    int m_capacity = 0;
    int m_used = 0;
    T* m_items = nullptr;
};
