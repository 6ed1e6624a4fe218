// R-tree against a brute-force list under random inserts, removes and searches.
#include "runner/core/rtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace VH_UNITY_ID {

namespace {
using Tree = RTree<int>;

// Every non-root node holds 2..6 branches, levels fall by one, and branch rectangles cover their children.
int CheckNode(const Tree::Node* n, bool root) {
    // Returns the number of entries in the leaves below n, so a caller can compare it with what it
    // inserted. The root is exempt from the lower bound because a small tree may have fewer than
    // two branches there.
    EXPECT_LE(n->count, 6);
    if (!root) {
        EXPECT_GE(n->count, 2);
    }
    int entries = 0;
    for (int i = 0; i < n->count; ++i) {
        // Leaf branches have no child to descend into; their rectangles are checked by the
        // parent's loop before the recursion.
        if (n->level == 0) {
            ++entries;
            continue;
        }
        const Tree::Node* c = n->branch[i].child;
        EXPECT_EQ(c->level, n->level - 1);
        // Checks only that the branch rectangle encloses the child's, not that it fits tightly.
        for (int j = 0; j < c->count; ++j) {
            const RTreeRect& in = c->branch[j].rect;
            const RTreeRect& out = n->branch[i].rect;
            EXPECT_TRUE(in.minX >= out.minX && in.minY >= out.minY && in.maxX <= out.maxX && in.maxY <= out.maxY);
        }
        entries += CheckNode(c, false);
    }
    return entries;
}

TEST(RTree, RandomOperationsMatchBruteForce) {
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(0, 1000), size(0, 60);
    Tree tree(16);
    struct Entry {
        RTreeRect r;
        int id;
    };
    std::vector<Entry> live;
    int nextId = 0;
    auto randomRect = [&] {
        float x = pos(rng), y = pos(rng);
        return RTreeRect{x, y, x + size(rng), y + size(rng)};
    };
    for (int step = 0; step < 10000; ++step) {
        int op = int(rng() % 3);
        // Below ten entries an insert is forced, which also keeps live.size() above zero for the
        // random pick in the remove case.
        if (op == 0 || live.size() < 10) {
            Entry e{randomRect(), nextId++};
            tree.Insert(e.r, e.id);
            live.push_back(e);
        } else if (op == 1) {
            size_t k = rng() % live.size();
            // Removal takes both the rectangle and the id, exactly as they were inserted.
            ASSERT_TRUE(tree.Remove(live[k].r, live[k].id));
            live.erase(live.begin() + long(k));
        } else {
            RTreeRect q = randomRect();
            std::vector<int> got, want;
            tree.Search(q, [&](int id) {
                // Returning true keeps the search going, so it reports all matches.
                got.push_back(id);
                return true;
            });
            for (const Entry& e : live)
                if (RTree_Overlap(e.r, q)) want.push_back(e.id);
            // The tree reports matches in its own node order and the list in insertion order, so
            // both are sorted before comparing.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            ASSERT_EQ(got, want) << "step " << step;
        }
        // Walking the whole tree at each step would be slow, so its structure is checked at
        // intervals. The last step, 9999, is not among them, hence the check after the loop.
        if (step % 500 == 0) {
            ASSERT_EQ(CheckNode(tree.Root(), true), int(live.size()));
        }
    }
    EXPECT_EQ(CheckNode(tree.Root(), true), int(live.size()));
}

TEST(RTree, AbsentEntryIsNotFoundAndEdgesAreClosed) {
    Tree tree;
    tree.Insert({0, 0, 10, 10}, 1);
    // The rectangle matches but the id does not, so the entry must stay for the search below.
    EXPECT_FALSE(tree.Remove({0, 0, 10, 10}, 2));
    // The two rectangles share only the corner (10,10), and that counts as an overlap.
    int hits = tree.Search({10, 10, 20, 20}, [](int) { return true; });
    EXPECT_EQ(hits, 1);
    // With a single entry, the tree's cover equals that entry's rectangle, so it serves as the key
    // for removal.
    EXPECT_TRUE(tree.Remove(tree.Cover(), 1));
    EXPECT_EQ(tree.Search({-1e9f, -1e9f, 1e9f, 1e9f}, [](int) { return true; }), 0);
}

TEST(RTree, SearchStopsWhenAsked) {
    Tree tree;
    for (int i = 0; i < 50; ++i) tree.Insert({float(i), 0, float(i) + 1, 1}, i);
    int seen = 0;
    // All 50 unit rectangles overlap the query, but the callback returns false on its third call,
    // so seen stops at exactly 3.
    tree.Search({0, 0, 100, 1}, [&](int) { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
    // A search that was stopped early must still clear the busy state.
    EXPECT_FALSE(tree.Busy());
}
}  // namespace
}  // namespace VH_UNITY_ID
