#pragma once
// Random object graphs for the collector tests: structs and arrays linked by members and
// elements (cycles included), some hung off a rooted holder; the test works out which nodes are
// reachable and compares with what the collector freed.
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "runner/core/gc_array_thing.h"
#include "runner/core/rvalue_array.h"
#include "tests/core/object_test_util.h"

namespace objtest {

struct GraphNode {
    bool isArray;
    QBObjectBase* object;  // the struct, or the array's handle
    RValue* arrayCell;     // for arrays: the holder member that made it (until it is unlinked)
    std::vector<int> edges;
    CWeakRef* watcher;
};

class RandomGraph {
public:
    RandomGraph(Watch& watch, QBObjectBase* root, unsigned seed, int nodes) : m_rng(seed) {
        // Every node starts out held by a scratch holder member; links are added, then the
        // scratch members are dropped so only the links and the root's members keep nodes alive.
        QBObjectBase* scratch = ObjectPool_NewStruct();
        GC_AddRoot(scratch);
        for (int i = 0; i < nodes; ++i) {
            GraphNode n{};
            n.isArray = m_rng() % 3 == 0;
            char name[24];
            std::snprintf(name, sizeof name, "n%d", i);
            if (n.isArray) {
                RValue* cell = scratch->GetOrAddMember(name);
                RValue text{};
                RValue_InitString(&text, "element");
                GC_PushContext(scratch);
                RValue_SetArrayElement(cell, &text, nullptr, 0);
                GC_PopContext(1);
                RValue_Release(&text);
                n.object = cell->arr->handle;
                n.arrayCell = cell;
            } else {
                n.object = ObjectPool_NewStruct();
                scratch->SetMemberObject(name, n.object, 0);
                n.object->SetMemberString("label", name, 0);
            }
            m_nodes.push_back(n);
        }
        for (int i = 0; i < nodes; ++i) {
            int links = static_cast<int>(m_rng() % 3);
            for (int k = 0; k < links; ++k) Link(i, static_cast<int>(m_rng() % nodes), k);
        }
        for (int i = 0; i < nodes; ++i) {
            if (m_rng() % 6 != 0) continue;
            char name[24];
            std::snprintf(name, sizeof name, "root%d", i);
            Store(root, root->GetOrAddMember(name), i);
            m_roots.push_back(i);
        }
        for (GraphNode& n : m_nodes) n.watcher = watch.On(n.object);
        GC_RemoveRoot(scratch);
    }

    std::set<int> Reachable() const {
        std::set<int> seen(m_roots.begin(), m_roots.end());
        std::vector<int> work(m_roots.begin(), m_roots.end());
        while (!work.empty()) {
            int i = work.back();
            work.pop_back();
            for (int j : m_nodes[size_t(i)].edges)
                if (seen.insert(j).second) work.push_back(j);
        }
        return seen;
    }
    const std::vector<GraphNode>& Nodes() const { return m_nodes; }

private:
    // Stores a reference to node `to` into cell, owned by owner.
    void Store(QBObjectBase* owner, RValue* cell, int to) {
        const GraphNode& t = m_nodes[size_t(to)];
        RValue v{};
        if (t.isArray) {
            v.arr = static_cast<GCArrayThing*>(t.object)->Array();
            v.kind = KIND_ARRAY;
        } else {
            RValue_InitObject(&v, t.object);
        }
        GC_PushContext(owner);
        RValue_Assign(cell, &v);
        GC_PopContext(1);
    }

    void Link(int from, int to, int k) {
        GraphNode& f = m_nodes[size_t(from)];
        if (f.isArray) {
            RValueArray* a = static_cast<GCArrayThing*>(f.object)->Array();
            int32_t at = a->length;
            RValue* grown = static_cast<RValue*>(VH_REALLOC(a->elements, sizeof(RValue) * (uint64_t(at) + 1)));
            a->elements = grown;
            a->length = at + 1;
            RValue_InitUnset(&a->elements[at]);
            Store(f.object, &a->elements[at], to);
        } else {
            char name[24];
            std::snprintf(name, sizeof name, "link%d", k);
            Store(f.object, f.object->GetOrAddMember(name), to);
        }
        f.edges.push_back(to);
    }

    std::mt19937 m_rng;
    std::vector<GraphNode> m_nodes;
    std::vector<int> m_roots;
};

// Builds a graph, collects everything, and checks that exactly the unreachable nodes were freed.
inline void CheckCollectsExactlyTheUnreachable(unsigned seed, int nodes, bool threaded) {
    Watch watch;
    GC_SetThreadedFreeing(threaded);
    QBObjectBase* root = ObjectPool_NewStruct();
    GC_AddRoot(root);
    RandomGraph graph(watch, root, seed, nodes);
    std::set<int> reachable = graph.Reachable();
    GC_CollectAll();
    EXPECT_EQ(GC_ThreadedFreeingActive(), threaded);
    for (size_t i = 0; i < graph.Nodes().size(); ++i)
        EXPECT_EQ(Alive(graph.Nodes()[i].watcher), reachable.count(int(i)) == 1) << "seed " << seed << " node " << i << " threaded " << threaded << " array " << graph.Nodes()[i].isArray;
    // The survivors keep their members intact.
    for (int i : reachable) {
        const GraphNode& n = graph.Nodes()[size_t(i)];
        if (n.isArray) EXPECT_EQ(RValue_Kind(static_cast<GCArrayThing*>(n.object)->ElementAt(0)), KIND_STRING);
        else EXPECT_EQ(RValue_Kind(n.object->FindMember("label")), KIND_STRING);
    }
    GC_RemoveRoot(root);
    GC_CollectAll();
    for (const GraphNode& n : graph.Nodes()) EXPECT_FALSE(Alive(n.watcher));
    GC_SetThreadedFreeing(true);
}

}  // namespace objtest
