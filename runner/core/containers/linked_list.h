#pragma once
// Singly linked list with manager-allocated nodes.
#include "runner/core/memory_manager.h"

template <class T>
class SLinkedList {
public:
    struct Node {
        Node* next;  // null at the tail
        T item;      // the stored item (a copy)
    };

    SLinkedList() = default;
    SLinkedList(const SLinkedList&) = delete;
    SLinkedList& operator=(const SLinkedList&) = delete;
    ~SLinkedList() { Clear(); }

    // Appends item at the end.
    void Add(const T& item) {
        auto* n = static_cast<Node*>(VH_ALLOC(sizeof(Node)));
        n->item = item;
        if (m_tail) m_tail->next = n;
        else m_head = n;
        m_tail = n;
        ++m_count;
    }
    // Unlinks the first node holding item; false when absent.
    bool Remove(const T& item) {
        for (Node *prev = nullptr, *n = m_head; n; prev = n, n = n->next) {
            if (!(n->item == item)) continue;
            (prev ? prev->next : m_head) = n->next;
            if (m_tail == n) m_tail = prev;
            VH_FREE(n);
            --m_count;
            return true;
        }
        return false;
    }
    void Clear() {
        while (m_head) {
            Node* next = m_head->next;
            VH_FREE(m_head);
            m_head = next;
        }
        m_tail = nullptr;
        m_count = 0;
    }
    Node* First() const { return m_head; }
    int Count() const { return m_count; }

private:
    Node* m_head = nullptr;  // the first node; null when empty
    Node* m_tail = nullptr;  // the last node, where appends link
    int m_count = 0;         // nodes held
};
