#pragma once
// Open-addressing Robin Hood hash map that doubles beyond a load of 0.6. An element's hash is the
// key hash with bit 31 cleared (1 for a key hashing to 0); hash 0 marks an empty element.
#include <concepts>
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

// Key operations that also Copy a key into the map's own (which Release frees): for keys that are
// lists, so an entry keeps its key however the caller's copy goes.
template <class Ops, class K>
concept CHashMapOwnedKeyOps = requires(const K& k, K* owned) {
    { Ops::Copy(k) } -> std::same_as<K>;
    Ops::Release(owned);
};

template <class K, class V, class KeyOps = CHashMapKey<K>>
class CHashMap {
public:
    struct Element {
        V value;       // the value stored
        K key;         // the key stored
        int32_t hash;  // the key's hash, bit 31 clear and never 0; 0: an empty slot
    };
    // Runs on an entry just before an insert replaces it, Delete removes it or Free releases it.
    using DeleteFn = void (*)(K* key, V* value);

    // capacity is a power of two.
    explicit CHashMap(int capacity = 8, DeleteFn onDelete = nullptr) : m_onDelete(onDelete) { Allocate(capacity); }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;
    ~CHashMap() {
        if constexpr (kOwnsKeys) ForEach([](const Element& e) { KeyOps::Release(const_cast<K*>(&e.key)); });
        VH_FREE(m_elements);
    }

    // Inserts key -> value, replacing the value of an equal key (the map keeps its own copy).
    void Insert(K key, V value) {
        if constexpr (kOwnsKeys)
            InsertOwned(KeyOps::Copy(key), value);
        else
            InsertOwned(key, value);
    }

    // The element of key, or null.
    Element* Find(K key) const {
        int p = FindPos(key);
        return p < 0 ? nullptr : &m_elements[p];
    }

    // Removes key with backward-shift deletion, after the callback; false when absent.
    bool Delete(K key) {
        int p = FindPos(key);
        if (p < 0) return false;
        Drop(m_elements[p]);
        for (;;) {
            int next = (p + 1) & m_mask;
            Element& n = m_elements[next];
            if (n.hash <= 0 || Distance(next, n.hash) == 0) break;
            m_elements[p] = n;
            p = next;
        }
        m_elements[p] = Element{};
        --m_count;
        return true;
    }

    // The callback on every entry, then the slots go; count and capacity read as before until an
    // insert makes new, empty slots.
    void Free() {
        if (!m_elements) return;
        for (int i = 0; i < m_capacity; ++i)
            if (m_elements[i].hash > 0) Drop(m_elements[i]);
        VH_FREE(m_elements);
        m_elements = nullptr;
    }

    // Free, then empty slots at capacity (a power of two).
    void Reset(int capacity) {
        Free();
        Allocate(capacity);
    }

    // Visits the used elements in array order: fn(element).
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (int i = 0; m_elements && i < m_capacity; ++i)
            if (m_elements[i].hash > 0) fn(m_elements[i]);
    }

    int Capacity() const { return m_capacity; }
    int Count() const { return m_count; }
    int Threshold() const { return m_threshold; }

private:
    static constexpr bool kOwnsKeys = CHashMapOwnedKeyOps<KeyOps, K>;

    // The hash with bit 31 cleared; a key hashing to 0 is stored as 1, since 0 marks an empty slot
    // and such an entry would be lost.
    static int32_t StoredHash(const K& key) {
        const auto h = static_cast<int32_t>(KeyOps::Hash(key) & 0x7FFFFFFF);
        return h != 0 ? h : 1;
    }

    // The key is the map's own by now.
    void InsertOwned(K key, V value) {
        if (!m_elements) Allocate(m_capacity);  // after Free: empty again
        if (m_count > m_threshold) Grow();
        ++m_count;
        const int32_t h = StoredHash(key);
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
                Drop(e);
                e = carried;
                --m_count;
                return;
            } else {
                ++d;
            }
            p = (p + 1) & m_mask;
        }
    }

    void Drop(Element& e) {
        if (m_onDelete) m_onDelete(&e.key, &e.value);
        if constexpr (kOwnsKeys) KeyOps::Release(&e.key);
    }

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
            if (old[i].hash > 0) InsertOwned(old[i].key, old[i].value);
        VH_FREE(old);
    }

    int Distance(int p, int32_t hash) const { return (m_capacity + p - (hash & m_mask)) & m_mask; }

    // Keys are compared as well as hashes: two keys may share a 31-bit hash.
    int FindPos(K key) const {
        if (!m_elements) return -1;
        const int32_t h = StoredHash(key);
        int p = h & m_mask;
        for (int i = 0;; ++i) {
            const Element& e = m_elements[p];
            if (e.hash == 0) return -1;
            if (e.hash == h && KeyOps::Equals(e.key, key)) return p;
            if (i > Distance(p, e.hash)) return -1;
            p = (p + 1) & m_mask;
        }
    }

    int m_capacity = 0;  // element slots; a power of two
    int m_count = 0;  // entries held
    int m_mask = 0;  // m_capacity - 1
    int m_threshold = 0;  // m_count above which the table doubles (60% of m_capacity)
    Element* m_elements = nullptr;  // open addressing with Robin Hood placement
    DeleteFn m_onDelete;  // called on values as they are removed or the map is cleared; may be empty
};

// Text-keyed map of name -> 32-bit value. Keys are the caller's manager copies; never freed here.
using CStringHash = CHashMap<const char*, int32_t>;
