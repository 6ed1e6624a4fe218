#pragma once
// Chained hash with 32-bit integer keys and a bucket count fixed at construction. Keys are not
// unique: a second insert of a key adds a second node, and Find gives the first.
#include <cstdint>

#include "runner/core/containers/bucket_list.h"
#include "runner/core/memory_manager.h"

template <class T>
class CHash {
public:
    struct Node {
        Node* prev;   // toward the bucket's first node
        Node* next;   // toward its last node
        int32_t key;  // the entry's key
        T* value;     // the entry's value (ownership as the table's user decides)
    };
    using Bucket = BucketList<Node>;

    // bucketCount is a power of two.
    explicit CHash(int bucketCount)
        : m_buckets(static_cast<Bucket*>(VH_ALLOC(sizeof(Bucket) * uint64_t(bucketCount)))), m_mask(bucketCount - 1) {}
    CHash(const CHash&) = delete;
    CHash& operator=(const CHash&) = delete;
    // Frees the nodes and buckets, not the values.
    ~CHash() {
        for (int b = 0; b <= m_mask; ++b)
            for (Node* n = m_buckets[b].first; n;) {
                Node* next = n->next;
                VH_FREE(n);
                n = next;
            }
        VH_FREE(m_buckets);
    }

    // Links a node for key last in its bucket.
    void Insert(int32_t key, T* value) {
        auto* n = static_cast<Node*>(VH_ALLOC(sizeof(Node)));
        n->key = key;
        n->value = value;
        m_buckets[key & m_mask].Append(n);
        ++m_count;
    }
    // The value of the first node with key, or null.
    T* Find(int32_t key) const {
        Node* n = FindNode(key);
        return n ? n->value : nullptr;
    }
    // Unlinks the first node with key; deletes its value when deleteValue.
    void Delete(int32_t key, bool deleteValue = false) {
        Node* n = FindNode(key);
        if (!n) return;
        m_buckets[key & m_mask].Unlink(n);
        if (deleteValue) delete n->value;
        VH_FREE(n);
        --m_count;
    }
    // Visits every node, buckets in index order, each bucket oldest first: fn(key, value).
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (int b = 0; b <= m_mask; ++b)
            for (Node* n = m_buckets[b].first; n; n = n->next) fn(n->key, n->value);
    }
    int Count() const { return m_count; }
    int Mask() const { return m_mask; }

private:
    Node* FindNode(int32_t key) const {
        for (Node* n = m_buckets[key & m_mask].first; n; n = n->next)
            if (n->key == key) return n;
        return nullptr;
    }

    Bucket* m_buckets;  // mask + 1 buckets, a power of two, fixed at construction
    int m_mask;         // bucket count - 1: a key's bucket is its hash & m_mask
    int m_count = 0;    // entries held
};
