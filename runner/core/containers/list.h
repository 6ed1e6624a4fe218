#pragma once
// Plain list {items, capacity, count} that doubles when full.
#include <cstdint>

#include "runner/core/memory_manager.h"

template <class T>
class List {
public:
    explicit List(int capacity = 32)
        : m_items(capacity > 0 ? static_cast<T*>(VH_ALLOC(sizeof(T) * uint64_t(capacity))) : nullptr),
          m_capacity(capacity > 0 ? capacity : 0) {}
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { VH_FREE(m_items); }

    // Index of item, appending it when absent (grows first whenever full).
    int AddUnique(const T& item) {
        if (m_count == m_capacity) {
            int cap = m_capacity ? m_capacity * 2 : 1;
            m_items = static_cast<T*>(VH_REALLOC(m_items, sizeof(T) * uint64_t(cap)));
            m_capacity = cap;
        }
        for (int i = 0; i < m_count; ++i)
            if (m_items[i] == item) return i;
        m_items[m_count] = item;
        return m_count++;
    }
    // Empties the list; the capacity stays.
    void Clear() { m_count = 0; }

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    T& operator[](int i) { return m_items[i]; }

private:
    T* m_items;
    int m_capacity;
    int m_count = 0;
};
