// Collision trees kept current by the instances, query preparation and the collision event pass.
#include "runner/shell/collision_query.h"

#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
using worldtest::Performed;
using worldtest::WorldFixture;

class CollisionPassTest : public WorldFixture {};

// Searches the tree as it stands, without refreshing it, so a move still waiting on the dirty list
// does not show. Returning true from the callback lets the search go on to further hits.
std::vector<CInstance*> TreeHits(int space, RTreeRect r) {
    std::vector<CInstance*> out;
    Collision_GetTree(space)->Search(r, [&](CInstance* i) {
        out.push_back(i);
        return true;
    });
    return out;
}

TEST_F(CollisionPassTest, MutualEventsGiveOnePairAndOneEventEach) {
    CInstance* a = Make(100, 100, 0);
    CInstance* b = Make(110, 100, 1);
    ASSERT_TRUE(CollisionTrees_OnCheckList(a) || CollisionTrees_OnCheckList(b));
    // Both instances are marked, so the pair can be found from either side; it must still be
    // handled once.
    a->MarkCollisionCheck();
    b->MarkCollisionCheck();
    HandleCollision();
    ASSERT_EQ(Performed().size(), 2u);
    EXPECT_EQ(Performed()[0].type, kEventCollision);
    std::vector<std::pair<int32_t, int32_t>> got = {{Performed()[0].self, Performed()[0].other},
                                                    {Performed()[1].self, Performed()[1].other}};
    // Which side's event comes first is left open; each must appear exactly once.
    EXPECT_TRUE(got == (decltype(got){{a->id, b->id}, {b->id, a->id}}) || got == (decltype(got){{b->id, a->id}, {a->id, b->id}}));
}

TEST_F(CollisionPassTest, SeparatedInstancesPerformNothing) {
    Make(100, 100, 0);
    Make(300, 100, 1);
    HandleCollision();
    EXPECT_TRUE(Performed().empty());
}

TEST_F(CollisionPassTest, SolidPairReturnsBothBeforeTheEvents) {
    CInstance* a = Make(100, 100, 0);
    CInstance* b = Make(200, 100, 1);
    // A first pass while the two are apart, so the pass under test starts from settled trees.
    HandleCollision();
    b->instanceFlags |= INSTANCE_FLAG_SOLID;
    // The previous position is where a solid pair is put back to: 100 for a and 200 for b.
    a->xprevious = a->x;
    b->xprevious = b->x;
    b->SetPosition(110, 100);  // moves into a
    // Static because the hook lambda captures nothing; the object indexes 0 and 1 serve as slots.
    static float seenX[2];
    Event_SetPerformHook([](CInstance* self, CInstance*, int32_t, int32_t) {
        seenX[self->objectIndex] = self->x;
        Performed().push_back({self->id, 0, 4, 0});
    });
    HandleCollision();
    EXPECT_EQ(Performed().size(), 2u);
    EXPECT_EQ(seenX[0], 100.0f);
    // The event sees b at 200, not at the 110 it moved to. One solid instance is enough for both
    // to be put back.
    EXPECT_EQ(seenX[1], 200.0f);
    EXPECT_EQ(b->x, 200.0f);
}

TEST_F(CollisionPassTest, TreeEntriesFollowMovesLazily) {
    CInstance* a = Make(100, 100, 0);
    Collision_RefreshDirty();
    EXPECT_EQ(TreeHits(0, {100, 100, 100, 100}), std::vector<CInstance*>{a});
    a->SetPosition(500, 500);
    // Moving puts the instance on the dirty list; its tree entry stays at the old place until the
    // refresh.
    EXPECT_TRUE(CollisionTrees_OnDirtyList(a));
    Collision_RefreshDirty();
    EXPECT_TRUE(TreeHits(0, {100, 100, 100, 100}).empty());
    EXPECT_EQ(TreeHits(0, {500, 500, 500, 500}), std::vector<CInstance*>{a});
    // The flag changes while the entry is still in tree 0, so removal must find it where it was
    // inserted, not where the flag now points.
    a->instanceFlags |= INSTANCE_FLAG_SPACE1;
    a->RemoveFromCollisionTree();
    EXPECT_TRUE(TreeHits(0, {500, 500, 500, 500}).empty());
    EXPECT_FALSE(a->instanceFlags & INSTANCE_FLAG_IN_TREE);
}

TEST_F(CollisionPassTest, BusyTreeIgnoresUpdates) {
    CInstance* a = Make(100, 100, 0);
    Collision_RefreshDirty();
    CollisionTree* tree = Collision_GetTree(0);
    tree->SetBusy(true);
    a->SetPosition(400, 400);
    // Recomputing the box would normally update the tree, but a busy tree drops the change, so the
    // entry stays at 100.
    a->ComputeBoundingBox(true);
    tree->SetBusy(false);
    EXPECT_EQ(TreeHits(0, {100, 100, 100, 100}), std::vector<CInstance*>{a});
    // A further move after the tree is free again brings the entry to the current position.
    a->SetPosition(401, 400);
    Collision_RefreshDirty();
    EXPECT_EQ(TreeHits(0, {401, 400, 401, 400}), std::vector<CInstance*>{a});
}

TEST_F(CollisionPassTest, QueryAllInsertsEveryInstanceAndMarksObjects) {
    CInstance* p = Make(50, 50, 3);
    EXPECT_FALSE(p->instanceFlags & INSTANCE_FLAG_IN_TREE);
    // -3 stands for all instances.
    EXPECT_EQ(Collision_PrepareQuery(-3, nullptr), 1);
    EXPECT_TRUE(CollisionTrees_AllInTrees());
    EXPECT_TRUE(p->instanceFlags & INSTANCE_FLAG_IN_TREE);
    EXPECT_TRUE(Object_FindByIndex(3)->flags & COBJECT_QUERIED);
    EXPECT_FALSE(Object_FindByIndex(0)->flags & COBJECT_QUERIED);  // already has collision events
}

TEST_F(CollisionPassTest, QueryOfAnObject) {
    // Starts non-null to show that a failed query resets it to null.
    CObject* out = reinterpret_cast<CObject*>(1);
    EXPECT_EQ(Collision_PrepareQuery(42, &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Collision_PrepareQuery(3, nullptr), -1);  // no instances
    // An instance of object 4 satisfies a query for object 3, and object 4 is the one marked as
    // queried.
    CInstance* c = Make(50, 50, 4);
    EXPECT_EQ(Collision_PrepareQuery(3, nullptr), 1);
    EXPECT_TRUE(c->instanceFlags & INSTANCE_FLAG_IN_TREE);
    EXPECT_TRUE(Object_FindByIndex(4)->flags & COBJECT_QUERIED);
    EXPECT_EQ(Collision_PrepareQuery(c->id, nullptr), 2);
}

TEST_F(CollisionPassTest, DestroyedInstanceLeavesTreesAndLists) {
    CInstance* a = Make(100, 100, 0);
    Collision_RefreshDirty();
    // With this the instance is in a tree and on the check list at once, and its destructor must
    // take it off both.
    a->MarkCollisionCheck();
    // The fixture's own lists are emptied first so that they hold no pointer to the deleted
    // instance.
    room.active.clear();
    made.clear();
    delete a;
    HandleCollision();  // would read freed memory if a stayed on a list
    EXPECT_TRUE(TreeHits(0, {100, 100, 100, 100}).empty());
}
}  // namespace
}  // namespace VH_UNITY_ID
