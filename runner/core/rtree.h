#pragma once
// A two-dimensional R-tree over float rectangles with closed edges, quadratic split, at most
// kMax and at least kMin branches per node. Nodes come from fixed blocks of the memory manager
// (freed nodes are reused first; blocks go only with the tree). While a search runs the tree is
// busy and callers must not change it. Main thread only.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "runner/core/memory_manager.h"

struct RTreeRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // room pixels, edges inclusive
};

inline bool RTree_Overlap(const RTreeRect& a, const RTreeRect& b) {
    return !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
}

template <class T, int kMax = 6, int kMin = 2>
class RTree {
public:
    struct Node;
    struct Branch {
        RTreeRect rect;  // covers everything below the branch (a leaf: the entry's rectangle)
        Node* child;     // inner nodes: the subtree; leaves: unused (and the free-list link)
        T data;          // leaves: the entry
    };
    struct Node {
        int32_t count;        // branches in use
        int32_t level;        // 0: leaf
        Branch branch[kMax];  // kMin..kMax used in every node but the root
    };

    explicit RTree(int blockNodes = 1024) : m_blockNodes(blockNodes) { m_root = NewNode(0); }
    ~RTree() {
        for (void* b : m_blocks) MemoryManager::Free(b);
    }
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const RTreeRect& rect, T data) { InsertAt(Branch{rect, nullptr, data}, 0); }

    // False when the entry was not found under rect.
    bool Remove(const RTreeRect& rect, T data) {
        std::vector<Node*> cut;
        if (!RemoveRec(rect, data, m_root, cut)) return false;
        for (Node* n : cut) {
            for (int i = 0; i < n->count; ++i) InsertAt(n->branch[i], n->level);
            FreeNode(n);
        }
        while (m_root->level > 0 && m_root->count == 1) {
            Node* old = m_root;
            m_root = old->branch[0].child;
            FreeNode(old);
        }
        return true;
    }

    // Visits entries whose rectangle meets rect; fn(T) returns false to stop. Gives the number visited.
    template <class Fn>
    int Search(const RTreeRect& rect, Fn&& fn) {
        return SearchIf([&](const RTreeRect& r) { return RTree_Overlap(r, rect); }, fn);
    }
    // The same with any rectangle test (a line walk passes its own).
    template <class Pred, class Fn>
    int SearchIf(Pred&& pred, Fn&& fn) {
        bool wasBusy = m_busy;
        m_busy = true;
        int hits = 0;
        bool go = true;
        SearchRec(m_root, pred, fn, hits, go);
        m_busy = wasBusy;
        return hits;
    }

    // The whole tree's extent (zero rectangle when empty).
    RTreeRect Cover() const { return m_root->count ? NodeCover(m_root) : RTreeRect{}; }
    int RootLevel() const { return m_root->level; }
    bool Busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    const Node* Root() const { return m_root; }

private:
    static float Area(const RTreeRect& r) { return (r.maxX - r.minX) * (r.maxY - r.minY); }
    static RTreeRect Combine(const RTreeRect& a, const RTreeRect& b) {
        return {a.minX < b.minX ? a.minX : b.minX, a.minY < b.minY ? a.minY : b.minY, a.maxX > b.maxX ? a.maxX : b.maxX,
                a.maxY > b.maxY ? a.maxY : b.maxY};
    }
    static RTreeRect NodeCover(const Node* n) {
        RTreeRect r = n->branch[0].rect;
        for (int i = 1; i < n->count; ++i) r = Combine(r, n->branch[i].rect);
        return r;
    }

    Node* NewNode(int level) {
        Node* n = m_free;
        if (n) {
            m_free = n->branch[0].child;
        } else {
            if (m_usedInBlock == m_blockNodes || m_blocks.empty()) {
                m_blocks.push_back(MemoryManager::Alloc(sizeof(Node) * m_blockNodes, __FILE__, __LINE__, true));
                m_usedInBlock = 0;
            }
            n = static_cast<Node*>(m_blocks.back()) + m_usedInBlock++;
        }
        std::memset(static_cast<void*>(n), 0, sizeof(Node));
        n->level = level;
        return n;
    }
    void FreeNode(Node* n) {
        n->count = 0;
        n->branch[0].child = m_free;
        m_free = n;
    }

    int PickBranch(const RTreeRect& rect, const Node* n) const {
        int best = 0;
        float bestGrowth = 0, bestArea = 0;
        for (int i = 0; i < n->count; ++i) {
            float area = Area(n->branch[i].rect);
            float growth = Area(Combine(rect, n->branch[i].rect)) - area;
            if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
                best = i;
                bestGrowth = growth;
                bestArea = area;
            }
        }
        return best;
    }

    // True when node split; the second half is in *split.
    bool AddBranch(const Branch& b, Node* node, Node** split) {
        if (node->count < kMax) {
            node->branch[node->count++] = b;
            return false;
        }
        Split(node, b, split);
        return true;
    }

    void Split(Node* node, const Branch& extra, Node** split) {
        constexpr int kAll = kMax + 1;
        Branch buf[kAll];
        for (int i = 0; i < kMax; ++i) buf[i] = node->branch[i];
        buf[kMax] = extra;
        int group[kAll];
        for (int& g : group) g = -1;
        int seed0 = 0, seed1 = 1;
        float worst = -std::numeric_limits<float>::infinity();
        for (int i = 0; i < kAll - 1; ++i)
            for (int j = i + 1; j < kAll; ++j) {
                float waste = Area(Combine(buf[i].rect, buf[j].rect)) - Area(buf[i].rect) - Area(buf[j].rect);
                if (waste > worst) {
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                }
            }
        RTreeRect cover[2] = {buf[seed0].rect, buf[seed1].rect};
        int count[2] = {1, 1};
        group[seed0] = 0;
        group[seed1] = 1;
        while (count[0] + count[1] < kAll && count[0] < kAll - kMin && count[1] < kAll - kMin) {
            int chosen = -1, chosenGroup = 0;
            float biggest = -1;
            for (int i = 0; i < kAll; ++i) {
                if (group[i] >= 0) continue;
                float g0 = Area(Combine(buf[i].rect, cover[0])) - Area(cover[0]);
                float g1 = Area(Combine(buf[i].rect, cover[1])) - Area(cover[1]);
                float diff = g1 - g0;
                int g = 0;
                if (diff < 0) {
                    g = 1;
                    diff = -diff;
                }
                if (diff > biggest || (diff == biggest && count[g] < count[chosenGroup])) {
                    biggest = diff;
                    chosen = i;
                    chosenGroup = g;
                }
            }
            group[chosen] = chosenGroup;
            cover[chosenGroup] = Combine(cover[chosenGroup], buf[chosen].rect);
            ++count[chosenGroup];
        }
        if (count[0] + count[1] < kAll) {
            int rest = count[0] >= kAll - kMin ? 1 : 0;
            for (int i = 0; i < kAll; ++i)
                if (group[i] < 0) group[i] = rest;
        }
        Node* other = NewNode(node->level);
        node->count = 0;
        for (int i = 0; i < kAll; ++i) {
            Node* into = group[i] == 0 ? node : other;
            into->branch[into->count++] = buf[i];
        }
        *split = other;
    }

    bool InsertRec(const Branch& b, Node* node, Node** split, int level) {
        if (node->level > level) {
            int i = PickBranch(b.rect, node);
            Node* other = nullptr;
            if (!InsertRec(b, node->branch[i].child, &other, level)) {
                node->branch[i].rect = Combine(b.rect, node->branch[i].rect);
                return false;
            }
            node->branch[i].rect = NodeCover(node->branch[i].child);
            return AddBranch(Branch{NodeCover(other), other, T{}}, node, split);
        }
        return AddBranch(b, node, split);
    }

    void InsertAt(const Branch& b, int level) {
        Node* split = nullptr;
        if (!InsertRec(b, m_root, &split, level)) return;
        Node* root = NewNode(m_root->level + 1);
        root->branch[0] = Branch{NodeCover(m_root), m_root, T{}};
        root->branch[1] = Branch{NodeCover(split), split, T{}};
        root->count = 2;
        m_root = root;
    }

    static void Disconnect(Node* n, int i) { n->branch[i] = n->branch[--n->count]; }

    bool RemoveRec(const RTreeRect& rect, T data, Node* node, std::vector<Node*>& cut) {
        if (node->level > 0) {
            for (int i = 0; i < node->count; ++i) {
                if (!RTree_Overlap(rect, node->branch[i].rect)) continue;
                Node* child = node->branch[i].child;
                if (!RemoveRec(rect, data, child, cut)) continue;
                if (child->count >= kMin) {
                    node->branch[i].rect = NodeCover(child);
                } else {
                    cut.push_back(child);
                    Disconnect(node, i);
                }
                return true;
            }
            return false;
        }
        for (int i = 0; i < node->count; ++i)
            if (node->branch[i].data == data) {
                Disconnect(node, i);
                return true;
            }
        return false;
    }

    template <class Pred, class Fn>
    void SearchRec(Node* node, Pred& pred, Fn& fn, int& hits, bool& go) {
        for (int i = 0; i < node->count && go; ++i) {
            if (!pred(node->branch[i].rect)) continue;
            if (node->level > 0) {
                SearchRec(node->branch[i].child, pred, fn, hits, go);
            } else {
                ++hits;
                go = fn(node->branch[i].data);
            }
        }
    }

    std::vector<void*> m_blocks;  // node storage, m_blockNodes nodes a block; freed with the tree
    Node* m_free = nullptr;       // freed nodes, linked through branch[0].child
    Node* m_root = nullptr;       // never null; a leaf while the tree is small
    int m_blockNodes;             // nodes per block
    int m_usedInBlock = 0;        // nodes handed out of the newest block
    bool m_busy = false;          // a search is walking the tree: changes must wait (callers check Busy)
};
