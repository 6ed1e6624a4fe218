// Path-keyed maps as a playing instance keeps them: the evaluation stack copied into a path, the
// map keeping its own copies of the keys.
#include <gtest/gtest.h>

#include <vector>

#include "runner/sequences/sequence_eval_stack.h"

namespace VH_UNITY_ID {

namespace {

QBObjectBase* Ref(uintptr_t address) { return reinterpret_cast<QBObjectBase*>(address); }

TEST(SequencePath, HashRotatesEachEntryByItsPlace) {
    QBObjectBase* items[2] = {Ref(1), Ref(0x80000001)};
    // Entry 0 (s = 7): bit 0 to 24. Entry 1 (s = 8): bit 0 and bit 31 both land on bit 23, the
    // shifts adding up to 31 rather than a whole rotation.
    EXPECT_EQ(SequencePathKey::Hash({1, items}), 1u << 24);
    EXPECT_EQ(SequencePathKey::Hash({2, items}), (1u << 24) | (1u << 23));
    EXPECT_EQ(SequencePathKey::Hash({0, nullptr}), 0u);
}

TEST(SequencePath, MapsKeepTheirOwnCopiesAndLetThemGo) {
    static std::vector<int> freed;
    freed.clear();
    SequencePathMap<int> map(8, [](SequencePath*, int* value) { freed.push_back(*value); });
    for (int n = 1; n <= 3; ++n) SequenceEvalStack_PushObject(Ref(0x1000 * uintptr_t(n)));
    SequencePath full = SequenceEvalStack_CopyPath();
    SequenceEvalStack_Pop();
    SequencePath shorter = SequenceEvalStack_CopyPath();  // its hash is 0: stored all the same
    SequenceEvalStack_Pop();
    SequenceEvalStack_Pop();
    map.Insert(full, 1);
    map.Insert(shorter, 2);
    SequencePath_Free(&full);  // the map's key is its own
    SequencePath again = SequenceEvalStack_CopyPath();
    EXPECT_EQ(again.count, 0);
    QBObjectBase* entries[3] = {Ref(0x1000), Ref(0x2000), Ref(0x3000)};
    ASSERT_NE(map.Find({3, entries}), nullptr);
    EXPECT_EQ(map.Find({3, entries})->value, 1);
    ASSERT_NE(map.Find({2, entries}), nullptr);
    EXPECT_EQ(map.Find({2, entries})->value, 2);
    QBObjectBase* other[3] = {Ref(0x1000), Ref(0x3000), Ref(0x2000)};
    EXPECT_EQ(map.Find({3, other}), nullptr);  // same entries in another order
    map.Insert({3, entries}, 3);               // replaces: the old entry goes to the callback
    EXPECT_EQ(map.Count(), 2);
    // Enough entries to grow: every key moves with its entry.
    std::vector<QBObjectBase*> many(1, nullptr);
    for (int n = 0; n < 20; ++n) {
        many[0] = Ref(0x10 * uintptr_t(n + 1));
        map.Insert({1, many.data()}, 100 + n);
    }
    ASSERT_NE(map.Find({3, entries}), nullptr);
    EXPECT_EQ(map.Find({3, entries})->value, 3);
    EXPECT_TRUE(map.Delete({2, entries}));
    map.Free();
    EXPECT_EQ(freed.size(), 23u);
    EXPECT_EQ(freed[0], 1);
    EXPECT_EQ(freed[1], 2);
    SequencePath_Free(&shorter);
}

}  // namespace
}  // namespace VH_UNITY_ID
