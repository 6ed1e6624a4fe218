#pragma once
// Open-addressing Robin Hood hash map that doubles beyond a load of 0.6. An element's hash is the
// key hash with bit 31 cleared; hash 0 marks an empty element.
#include <cstdint>
#include <cstring>

#include "runner/core/containers/hash_functions.h"
#include "runner/core/memory_manager.h"

// Key hash and equality per key type.
template <class K>
struct CHashMapKey;
template <>
struct CHashMapKey<int32_t> {
    static uint32_t Hash(int32_t k) { return Hash_IntKey(k); }
    static bool Equals(int32_t a, int32_t b) { return Hash_IntKeyEquals(a, b); }
};
template <class P>
struct CHashMapKey<P*> {
    static uint32_t Hash(const P* k) { return Hash_PointerKey(k); }
    static bool Equals(const P* a, const P* b) { return Hash_PointerKeyEquals(a, b); }
};
template <>
struct CHashMapKey<const char*> {
    static uint32_t Hash(const char* k) { return Hash_CString(k); }
    static bool Equals(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }
};
// The second pointer form, for maps that ask for it explicitly.
struct CHashMapScaledPointerKey {
    static uint32_t Hash(const void* k) { return Hash_PointerKeyScaled(k); }
    static bool Equals(const void* a, const void* b) { return Hash_PointerKeyScaledEquals(a, b); }
};

template <class K, class V, class KeyOps = CHashMapKey<K>>
class CHashMap {
public:
    struct Element {
        V value;
        K key;
        int32_t hash;
    };
    // Runs on the old entry when an insert replaces the value of an equal key.
    using DeleteFn = void (*)(K* key, V* value);

    // capacity is a power of two.
    explicit CHashMap(int capacity = 8, DeleteFn onDelete = nullptr) : m_onDelete(onDelete) { Allocate(capacity); }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;
    ~CHashMap() { VH_FREE(m_elements); }

    // Inserts key -> value, replacing the value of an equal key.
    void Insert(K key, V value) {
        if (m_count > m_threshold) Grow();
        ++m_count;
        int32_t h = static_cast<int32_t>(KeyOps::Hash(key) & 0x7FFFFFFF);
        Element carried{value, key, h};
        int p = h & m_mask;
        int d = 0;
        for (;;) {
            Element& e = m_elements[p];
            if (e.hash == 0) {
                e = carried;
                return;
            }
            int r = Distance(p, e.hash);
            if (r < d) {
                Element resident = e;
                e = carried;
                carried = resident;
                d = r + 1;
            } else if (r == d && e.hash == carried.hash && KeyOps::Equals(e.key, carried.key)) {
                if (m_onDelete) m_onDelete(&e.key, &e.value);
                e = carried;
                --m_count;
                return;
            } else {
                ++d;
            }
            p = (p + 1) & m_mask;
        }
    }

    // The element of key, or null.
    Element* Find(K key) const {
        int p = FindPos(key);
        return p < 0 ? nullptr : &m_elements[p];
    }

    // Removes key with backward-shift deletion; false when absent. Runs no callback.
    bool Delete(K key) {
        int p = FindPos(key);
        if (p < 0) return false;
        for (;;) {
            int next = (p + 1) & m_mask;
            Element& n = m_elements[next];
            if (n.hash <= 0 || Distance(next, n.hash) == 0) break;
            m_elements[p] = n;
            p = next;
        }
        std::memset(&m_elements[p], 0, sizeof(Element));
        --m_count;
        return true;
    }

    // Visits the used elements in array order: fn(element).
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (int i = 0; i < m_capacity; ++i)
            if (m_elements[i].hash > 0) fn(m_elements[i]);
    }

    int Capacity() const { return m_capacity; }
    int Count() const { return m_count; }
    int Threshold() const { return m_threshold; }

private:
    void Allocate(int capacity) {
        m_capacity = capacity;
        m_mask = capacity - 1;
        m_count = 0;
        m_threshold = static_cast<int>(static_cast<float>(capacity) * 0.6f);
        m_elements = static_cast<Element*>(VH_ALLOC(sizeof(Element) * uint64_t(capacity)));
    }

    void Grow() {
        Element* old = m_elements;
        int oldCapacity = m_capacity;
        Allocate(oldCapacity * 2);
        for (int i = 0; i < oldCapacity; ++i)
            if (old[i].hash > 0) Insert(old[i].key, old[i].value);
        VH_FREE(old);
    }

    int Distance(int p, int32_t hash) const { return (m_capacity + p - (hash & m_mask)) & m_mask; }

    // Keys are compared as well as hashes: two keys may share a 31-bit hash.
    int FindPos(K key) const {
        int32_t h = static_cast<int32_t>(KeyOps::Hash(key) & 0x7FFFFFFF);
        int p = h & m_mask;
        for (int i = 0;; ++i) {
            const Element& e = m_elements[p];
            if (e.hash == 0) return -1;
            if (e.hash == h && KeyOps::Equals(e.key, key)) return p;
            if (i > Distance(p, e.hash)) return -1;
            p = (p + 1) & m_mask;
        }
    }

    int m_capacity = 0;
    int m_count = 0;
    int m_mask = 0;
    int m_threshold = 0;
    Element* m_elements = nullptr;
    DeleteFn m_onDelete;
};

// Text-keyed map of name -> 32-bit value. Keys are the caller's manager copies; never freed here.
using CStringHash = CHashMap<const char*, int32_t>;
