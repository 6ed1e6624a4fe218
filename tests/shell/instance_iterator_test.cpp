// Walking targets with the instance iterator.
#include "runner/shell/instance_iterator.h"

#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
using worldtest::WorldFixture;

class IteratorTest : public WorldFixture {
protected:
    std::vector<QBObjectBase*> Walk(int32_t target, bool includeDeactivated, QBObjectBase* self = nullptr,
                                    QBObjectBase* other = nullptr) {
        std::vector<QBObjectBase*> out;
        CInstanceIterator it;
        it.Init(target, self, other, includeDeactivated);
        for (QBObjectBase* i = it.Get(); i; it.Next(), i = it.Get()) out.push_back(i);
        return out;
    }
};

TEST_F(IteratorTest, ObjectWithoutInstancesYieldsNothing) {
    Make(0, 0, 0);
    EXPECT_TRUE(Walk(1, true).empty());
    EXPECT_TRUE(Walk(42, true).empty());  // no such object
}

TEST_F(IteratorTest, AllActiveNeverVisitsDeactivated) {
    CInstance* a = Make(0, 0, 0);
    Make(0, 0, 3, true);
    CInstance* b = Make(0, 0, 1);
    EXPECT_EQ(Walk(-3, true), (std::vector<QBObjectBase*>{a, b}));
}

TEST_F(IteratorTest, SingleTargets) {
    CInstance* a = Make(0, 0, 0);
    CInstance* b = Make(0, 0, 1);
    EXPECT_EQ(Walk(-1, false, a, b), std::vector<QBObjectBase*>{a});
    EXPECT_EQ(Walk(-2, false, a, b), std::vector<QBObjectBase*>{b});
    EXPECT_EQ(Walk(-5, false), std::vector<QBObjectBase*>{Variable_GlobalObject()});
    EXPECT_EQ(Walk(b->id, false), std::vector<QBObjectBase*>{b});
    EXPECT_TRUE(Walk(-4, false, a, b).empty());
    EXPECT_TRUE(Walk(999999, false).empty());
}

TEST_F(IteratorTest, ObjectTargetCoversDescendantsPendingListsAndDeactivatedOnRequest) {
    CInstance* parent = Make(0, 0, 3);
    CInstance* child = Make(0, 0, 4);
    CInstance* sleeping = Make(0, 0, 4, true);
    CInstance* other = Make(0, 0, 0);
    Instance_ChangeList().push_back(other);  // not of object 3: skipped
    CInstance* pending = Make(0, 0, 3);
    Instance_ChangeList().push_back(pending);
    auto withoutDeactivated = Walk(3, false);
    auto withDeactivated = Walk(3, true);
    // The object lists hold the deactivated instance too; the walk of the lists gives it, the
    // change list gives the pending one again, and the deactivated walk adds it on request.
    EXPECT_EQ(withoutDeactivated, (std::vector<QBObjectBase*>{parent, child, sleeping, pending, pending}));
    EXPECT_EQ(withDeactivated, (std::vector<QBObjectBase*>{parent, child, sleeping, pending, pending, sleeping}));
}
}  // namespace
}  // namespace VH_UNITY_ID
