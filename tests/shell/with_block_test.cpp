// With-blocks over self, other, all, objects with their descendants, instance ids and structs.
#include <gtest/gtest.h>

#include "runner/shell/instance_world_live.h"
#include "runner/core/object_pool.h"
#include "runner/core/with_block.h"
#include "runner/shell/room_instances.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/instance_test_util.h"

namespace VH_UNITY_ID {

using valtest::Num;

namespace {
// The live world with a current room whose active list the test sets.
class RoomWorld : public LiveInstanceWorld {
public:
    bool HasCurrentRoom() override { return true; }
    void RoomActiveInstances(std::vector<QBObjectBase*>& out) override { out = active; }
    std::vector<QBObjectBase*> active;
};

// Runs with-blocks against a world the test controls. The two callers are plain structs made by
// the member initialisers, before SetUp runs, and serve as the self and other that a block must
// give back.
class WithBlocks : public insttest::InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        InstanceWorld_Set(&world);
    }
    void TearDown() override {
        InstanceWorld_Set(nullptr);
        InstanceFixture::TearDown();
    }
    // The selves the block visits for target, with (self, other) restored afterwards.
    std::vector<QBObjectBase*> Visit(const RValue& target, int* count = nullptr) {
        // With_Begin and With_Next overwrite these, so the block works on local copies and the
        // fixture's own pointers stay as the reference to compare with.
        QBObjectBase* self = caller;
        QBObjectBase* other = callerOther;
        std::vector<QBObjectBase*> seen;
        WithIterator it;
        // A positive result is the number of selves to visit, 0 means the target matched nothing,
        // and -1 means it names nothing a block can run over.
        int n = With_Begin(&it, &self, &other, &target);
        if (count) *count = n;
        // With_Begin has already put the first instance in self, so the body runs before With_Next
        // is asked for another.
        if (n > 0) do {
                seen.push_back(self);
                EXPECT_EQ(other, caller);
            } while (With_Next(&it, &self));
        // Called even when nothing was visited: self and other must come back in that case too.
        With_End(&it, &self, &other);
        EXPECT_EQ(self, caller);
        EXPECT_EQ(other, callerOther);
        return seen;
    }
    RoomWorld world;
    QBObjectBase* caller = ObjectPool_NewStruct();
    QBObjectBase* callerOther = ObjectPool_NewStruct();
};
}  // namespace

TEST_F(WithBlocks, AllVisitsActiveInstancesLastToFirst) {
    CInstance* a = Make(0, 0);
    CInstance* b = Make(0, 0);
    CInstance* c = Make(0, 0);
    CInstance* notCreated = Make(0, 0);
    CInstance* marked = Make(0, 0);
    // notCreated is left out so that it lacks the created flag, while marked gets both flags. The
    // block must skip each of them for its own reason.
    for (CInstance* i : {a, b, c, marked}) i->instanceFlags |= INSTANCE_FLAG_CREATED;
    marked->instanceFlags |= INSTANCE_FLAG_MARKED;
    world.active = {a, b, notCreated, c, marked};
    EXPECT_EQ(Visit(Num(-3)), (std::vector<QBObjectBase*>{c, b, a}));
    world.active.clear();
    // Starts at 1 so that the 0 below can only have come from With_Begin.
    int count = 1;
    EXPECT_TRUE(Visit(Num(-3), &count).empty());
    EXPECT_EQ(count, 0);
}

// Without an installed world, all is the current room's active list (none without a room).
TEST_F(WithBlocks, DefaultWorldVisitsTheCurrentRoom) {
    InstanceWorld_Set(nullptr);
    CInstance* a = Make(0, 0);
    CInstance* b = Make(0, 0);
    for (CInstance* i : {a, b}) i->instanceFlags |= INSTANCE_FLAG_CREATED;
    int count = 1;
    // No room is current yet, so the count is 0, the same as for an empty active list.
    EXPECT_TRUE(Visit(Num(-3), &count).empty());
    EXPECT_EQ(count, 0);
    RoomInstances room;
    room.active = {a, b};
    RoomInstances_SetCurrent(&room);
    EXPECT_EQ(Visit(Num(-3)), (std::vector<QBObjectBase*>{b, a}));
    // The room is a local, so it must stop being current before it goes out of scope.
    RoomInstances_SetCurrent(nullptr);
}

TEST_F(WithBlocks, SelfOtherNooneGlobalUndefinedAndStructs) {
    EXPECT_EQ(Visit(Num(-1)), (std::vector<QBObjectBase*>{caller}));
    QBObjectBase* self = caller;
    QBObjectBase* other = callerOther;
    WithIterator it;
    RValue target = Num(-2);
    // The pair swaps: the caller's other becomes self, and the caller becomes other.
    EXPECT_EQ(With_Begin(&it, &self, &other, &target), 1);
    EXPECT_EQ(self, callerOther);
    EXPECT_EQ(other, caller);
    With_End(&it, &self, &other);
    int count = 0;
    // These report -1 rather than the 0 of a valid target without instances.
    for (double t : {-4.0, -5.0, -7.0}) {
        EXPECT_TRUE(Visit(Num(t), &count).empty());
        EXPECT_EQ(count, -1);
    }
    RValue undefined = valtest::Undefined();
    Visit(undefined, &count);
    EXPECT_EQ(count, -1);
    QBObjectBase* s = ObjectPool_NewStruct();
    RValue structValue{};
    RValue_InitObject(&structValue, s);
    // A struct target makes the struct self and the caller other.
    QBObjectBase* sawSelf = nullptr;
    QBObjectBase* a = caller;
    QBObjectBase* b = callerOther;
    // The scope object is a temporary that ends with this statement, so the check on a below sees
    // the value it put back.
    WithScope(a, b, &structValue).Run([&](QBObjectBase* me) { sawSelf = me; });
    EXPECT_EQ(sawSelf, s);
    EXPECT_EQ(a, caller);
}

TEST_F(WithBlocks, ObjectIndexIncludesDescendantsOnceAndPendingInstances) {
    CInstance* parent1 = Make(0, 0, 0);
    CInstance* child = Make(0, 0, 2);
    CInstance* parent2 = Make(0, 0, 0);
    CInstance* solid = Make(0, 0, 1);
    CInstance* gone = Make(0, 0, 0);
    gone->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
    Instance_AppendUnique(Instance_ChangeList(), parent1);  // seen again: moves to the end
    std::vector<QBObjectBase*> seen = Visit(Num(0));
    ASSERT_EQ(seen.size(), 3u);
    // Visiting runs from last to first, so the move to the end of the list makes parent1 the first
    // one seen. It still counts once, and gone is left out because it is deactivated, which leaves
    // three.
    EXPECT_EQ(seen[0], parent1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), child), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), parent2), 1);
    EXPECT_EQ(Visit(Num(1)), (std::vector<QBObjectBase*>{solid}));
    EXPECT_TRUE(Visit(Num(57)).empty());
    // Keeps the shared change list from holding a pointer to an instance of this test.
    Instance_RemoveFromPendingLists(parent1);
}

TEST_F(WithBlocks, InstanceIdsAndInvalidTargets) {
    CInstance* a = Make(0, 0, 0, 100050);
    Instance_AddToIdMap(a);
    EXPECT_EQ(Visit(Num(100050)), (std::vector<QBObjectBase*>{a}));
    a->instanceFlags |= INSTANCE_FLAG_MARKED;
    // The id still leads to the instance through the map; the mark alone keeps it from being
    // visited.
    EXPECT_TRUE(Visit(Num(100050)).empty());
    EXPECT_TRUE(Visit(Num(100051)).empty());
    EXPECT_TRUE(Visit(Num(-20)).empty());
    Instance_RemoveFromIdMap(a);

    // -9 names only an object value; a null value is no target at all.
    EXPECT_EQ(Reported([&] { EXPECT_TRUE(Visit(Num(-9)).empty()); }), "invalid with reference");
    RValue nullValue = valtest::Make(KIND_NULL);
    EXPECT_EQ(Reported([&] { EXPECT_TRUE(Visit(nullValue).empty()); }), "invalid with reference");
}

namespace {
std::vector<QBObjectBase*> g_visited;
// with (obj) { visited += self; exit; }  -- exit ends the whole event.
void vhl_Object_obj_plain_Step_0(QBObjectBase* self, QBObjectBase* other) {
    RValue target = Num(0);
    WithIterator it;
    if (With_Begin(&it, &self, &other, &target) > 0) do {
            g_visited.push_back(self);
            // Leaves without With_End. self and other are this function's own parameters, so the
            // caller's pointers were never changed.
            return;
        } while (With_Next(&it, &self));
    With_End(&it, &self, &other);
    g_visited.push_back(nullptr);  // never reached
}
}  // namespace

TEST_F(WithBlocks, ExitInsideTheBlockEndsTheEvent) {
    Make(0, 0, 0);
    Make(0, 0, 0);
    Make(0, 0, 2);
    g_visited.clear();
    vhl_Object_obj_plain_Step_0(caller, callerOther);
    // Three instances match object 0, the last through its parent, yet one entry is logged:
    // neither a second pass nor the null push after the block took place.
    EXPECT_EQ(g_visited.size(), 1u);
    // The scope form: a body returning false ends the block; self and other come back.
    QBObjectBase* self = caller;
    QBObjectBase* other = callerOther;
    int runs = 0;
    RValue target = Num(0);
    // The first pass returns true (1 < 2) and the second false (2 < 2), so the third instance is
    // not visited.
    WithScope(self, other, &target).Run([&](QBObjectBase*) { return ++runs < 2; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(self, caller);
}
}  // namespace VH_UNITY_ID
