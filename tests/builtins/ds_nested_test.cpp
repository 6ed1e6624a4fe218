/*
 * Checks what happens to structures named by marked elements when their container is cleared or
 * destroyed. A mark is a bit set in the value's kind, while the number itself stays the index into
 * the list or map table. The tests build chains and cycles of such values, trigger one clear or
 * destroy, then look the indexes up again: null means destroyed. Reference counts and a
 * destruction counter show that nothing is leaked or freed twice.
 */
#include "runner/core/ds/ds_list_engine.h"
#include <vector>

#include "runner/core/ds/ds_nested.h"
#include "tests/builtins/ds_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
using DsNested = DsTest;

// Stands in for a ds_map in the map table: clearing it destroys what its marked values own.
class MarkedMap : public CDS_Nestable {
public:
    explicit MarkedMap(int* destroyed) : CDS_Nestable(DS_KIND_MAP), m_destroyed(destroyed) {}
    ~MarkedMap() override {
        {
            // The scope is open while the values are followed, since one of them may lead back to
            // this very map.
            ClearScope clearing(this);
            for (const RValue& v : values) Ds_DestroyNested(v.kind, static_cast<int32_t>(v.real));
        }
        // Counts destructor runs, so a test can tell one destruction from two.
        ++*m_destroyed;
    }
    void GCMarkValues() const override {}
    std::vector<RValue> values;

private:
    int* m_destroyed;
};

// Only the kind changes; real still holds the id, which is what the destructor above reads back.
RValue Marked(int32_t id, uint32_t mark) {
    RValue v = Num(id);
    v.kind |= mark;
    return v;
}
}  // namespace

TEST_F(DsNested, ClearingDestroysAListHoldingAMarkedList) {
    int32_t outer, middle, inner;
    CDS_List* outerList = NewList(&outer);
    CDS_List* middleList = NewList(&middle);
    NewList(&inner);
    Str s("owned");
    ListAt(inner)->Add(&s.v);
    // Builds the chain outer to middle to inner, with the text at its far end, so its count drops
    // only if the destruction goes two levels down.
    AddMarked(middleList, inner, DS_MARK_LIST);
    AddMarked(outerList, middle, DS_MARK_LIST);
    Str plain("plain");
    outerList->Add(&plain.v);

    outerList->Clear();
    EXPECT_EQ(ListAt(middle), nullptr);
    EXPECT_EQ(ListAt(inner), nullptr);
    EXPECT_EQ(ListAt(outer), outerList) << "a list cleared directly stays";
    EXPECT_EQ(outerList->Size(), 0);
    // One reference is left, the one held by the local Str.
    EXPECT_EQ(s.v.str->refCount.load(), 1);
    EXPECT_EQ(plain.v.str->refCount.load(), 1);
}

TEST_F(DsNested, UnmarkedIdsAndMissingStructuresAreLeftAlone) {
    int32_t a, b;
    CDS_List* list = NewList(&a);
    NewList(&b);
    RValue id = Num(b);
    list->Add(&id);                        // no mark
    // The table is asked for an index past its end and then for a negative one; both must be
    // skipped without harm.
    AddMarked(list, 99, DS_MARK_LIST);     // names nothing
    AddMarked(list, -1, DS_MARK_LIST);
    Str word("word");
    list->Add(&word.v);
    // Item 3 is the text, after b, 99 and -1. Its payload is a string pointer, so the mark alone
    // must not make it count as an id.
    list->GetItem(3)->kind |= DS_MARK_LIST;  // a marked text that is no id
    list->Clear();
    EXPECT_NE(ListAt(b), nullptr);
    EXPECT_EQ(word.v.str->refCount.load(), 1);
}

TEST_F(DsNested, SelfAndMutualReferencesAreDestroyedOnce) {
    // A list naming itself, cleared directly and then destroyed.
    int32_t self;
    CDS_List* selfList = NewList(&self);
    AddMarked(selfList, self, DS_MARK_LIST);
    selfList->Clear();
    EXPECT_EQ(ListAt(self), selfList);
    // The clear above emptied the list, so the self-reference is added again for the destroy path.
    AddMarked(selfList, self, DS_MARK_LIST);
    Ds_DestroyAt(DS_KIND_LIST, self);
    EXPECT_EQ(ListAt(self), nullptr);

    // Two lists naming each other, reached from a third.
    int32_t root, a, b;
    CDS_List* rootList = NewList(&root);
    CDS_List* listA = NewList(&a);
    CDS_List* listB = NewList(&b);
    AddMarked(listA, b, DS_MARK_LIST);
    AddMarked(listB, a, DS_MARK_LIST);
    AddMarked(rootList, a, DS_MARK_LIST);
    // The walk goes root, a, b and back to a, which is already being destroyed and must not be
    // entered again.
    rootList->Clear();
    EXPECT_EQ(ListAt(a), nullptr);
    EXPECT_EQ(ListAt(b), nullptr);

    // The same pair cleared directly: A's clear destroys B, whose mark back to A is skipped.
    listA = NewList(&a);
    listB = NewList(&b);
    AddMarked(listA, b, DS_MARK_LIST);
    AddMarked(listB, a, DS_MARK_LIST);
    DsList_Clear(a);
    // A list cleared directly keeps its slot and its address; only what it named goes.
    EXPECT_EQ(ListAt(a), listA);
    EXPECT_EQ(ListAt(b), nullptr);
}

TEST_F(DsNested, MapMarksReachTheMapTableAndMapsNamingThemselves) {
    int destroyed = 0;
    auto* map = new MarkedMap(&destroyed);
    int32_t m = Ds_AddContainer(DS_KIND_MAP, map);
    int32_t inner;
    NewList(&inner);
    map->values.push_back(Marked(inner, DS_MARK_LIST));
    map->values.push_back(Marked(m, DS_MARK_MAP));  // names itself
    int32_t outer;
    CDS_List* list = NewList(&outer);
    AddMarked(list, m, DS_MARK_MAP);
    uint32_t stampBefore = Ds_StampCounter();
    list->Clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Ds_Find(DS_KIND_MAP, m), nullptr);
    EXPECT_EQ(ListAt(inner), nullptr);
    // The outer list, the map and the inner list all go in this one clear, yet the counter moves
    // by two, so stamps are not drawn once per structure.
    EXPECT_EQ(Ds_StampCounter(), stampBefore + 2) << "one stamp for the map, one for the list";
    EXPECT_EQ(Ds_CurrentMapStamp(), stampBefore + 1);
    EXPECT_EQ(Ds_CurrentListStamp(), stampBefore + 2);
}

TEST_F(DsNested, DestroyAllFollowsMarksWithoutDoubleFrees) {
    int destroyed = 0;
    auto* map = new MarkedMap(&destroyed);
    int32_t m = Ds_AddContainer(DS_KIND_MAP, map);
    int32_t a, b;
    CDS_List* listA = NewList(&a);
    NewList(&b);
    map->values.push_back(Marked(a, DS_MARK_LIST));
    AddMarked(listA, b, DS_MARK_LIST);
    AddMarked(listA, m, DS_MARK_MAP);
    // The map and listA name each other, so whichever is reached first leads to the other; the
    // counter must still end at one.
    Ds_DestroyAll();
    EXPECT_EQ(destroyed, 1);
    int32_t highest, size;
    EXPECT_EQ(Ds_CountLists(&highest, &size), 0);
    EXPECT_EQ(Ds_CountMaps(&highest, &size), 0);
}
}  // namespace VH_UNITY_ID
