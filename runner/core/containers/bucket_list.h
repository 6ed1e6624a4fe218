#pragma once
// One bucket of a chained hash table (CHash, ds_map): its nodes doubly linked, oldest first, a new
// node appended last, so walks meet a bucket's nodes in insertion order. Zeroed memory is an empty
// bucket. Node has `prev` and `next`.
template <class Node>
struct BucketList {
    Node* first;  // oldest node; null when the bucket is empty
    Node* last;   // newest node, where appends link

    void Append(Node* n) {
        n->prev = last;
        n->next = nullptr;
        if (last) last->next = n;
        else first = n;
        last = n;
    }
    void Unlink(Node* n) {
        if (n->prev) n->prev->next = n->next;
        else first = n->next;
        if (n->next) n->next->prev = n->prev;
        else last = n->prev;
    }
};
