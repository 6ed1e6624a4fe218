#pragma once
// Virtual pointer arrays {length, items}; the owning forms destroy or free an element as it is
// released.
#include <cstdint>

#include "runner/core/memory_manager.h"

template <class T>
class cArray {
public:
    cArray() = default;
    cArray(const cArray&) = delete;
    cArray& operator=(const cArray&) = delete;
    virtual ~cArray() { VH_FREE(m_items); }

    // Clears slot i; false when i is past the length or there are no items.
    virtual bool ReleaseElement(int64_t i) {
        if (i < 0 || i >= m_length || !m_items) return false;
        m_items[i] = nullptr;
        return true;
    }

    // Releases elements n.. through ReleaseElement; 0 frees the items; new slots are null.
    void SetLength(int64_t n) {
        if (n == m_length) return;
        for (int64_t i = n; i < m_length; ++i) ReleaseElement(i);
        if (n <= 0) {
            VH_FREE(m_items);
            m_items = nullptr;
            m_length = 0;
            return;
        }
        m_items = static_cast<T*>(VH_REALLOC(m_items, sizeof(T) * uint64_t(n)));  // new tail zeroed
        m_length = n;
    }

    int64_t Length() const { return m_length; }
    T& operator[](int64_t i) { return m_items[i]; }
    T* Items() { return m_items; }

protected:
    int64_t m_length = 0;
    T* m_items = nullptr;
};

// Deletes an element as it is released.
template <class T>
class cOwningArrayDelete : public cArray<T> {
public:
    ~cOwningArrayDelete() override { this->SetLength(0); }
    bool ReleaseElement(int64_t i) override {
        if (i < 0 || i >= this->m_length || !this->m_items) return false;
        delete this->m_items[i];
        this->m_items[i] = nullptr;
        return true;
    }
};

// Frees an element through the memory manager as it is released.
template <class T>
class cOwningArrayFree : public cArray<T> {
public:
    ~cOwningArrayFree() override { this->SetLength(0); }
    bool ReleaseElement(int64_t i) override {
        if (i < 0 || i >= this->m_length || !this->m_items) return false;
        VH_FREE(this->m_items[i]);
        this->m_items[i] = nullptr;
        return true;
    }
};
