#pragma once
// {length, items} arrays reallocated to the exact length: plain records, or owned memory blocks.
#include <cstdint>

#include "runner/core/memory_manager.h"

template <class T>
class cARRAY_STRUCTURE {
public:
    cARRAY_STRUCTURE() = default;
    cARRAY_STRUCTURE(const cARRAY_STRUCTURE&) = delete;
    cARRAY_STRUCTURE& operator=(const cARRAY_STRUCTURE&) = delete;
    ~cARRAY_STRUCTURE() { VH_FREE(m_items); }

    // Exact reallocation (new records zeroed); 0 frees the items.
    void SetLength(int n) {
        if (n <= 0) {
            VH_FREE(m_items);
            m_items = nullptr;
            m_length = 0;
            return;
        }
        m_items = static_cast<T*>(VH_REALLOC(m_items, sizeof(T) * uint64_t(n)));
        m_length = n;
    }
    int Length() const { return m_length; }
    T& operator[](int i) { return m_items[i]; }

protected:
    int m_length = 0;
    T* m_items = nullptr;
};

// Owns manager blocks: elements dropped by a shorter length are freed.
template <class T>
class cARRAY_MEMORY : public cARRAY_STRUCTURE<T> {
public:
    cARRAY_MEMORY() = default;
    ~cARRAY_MEMORY() { SetLength(0); }

    void SetLength(int n) {
        for (int i = n < 0 ? 0 : n; i < this->m_length; ++i) VH_FREE(this->m_items[i]);
        cARRAY_STRUCTURE<T>::SetLength(n);
    }
};
