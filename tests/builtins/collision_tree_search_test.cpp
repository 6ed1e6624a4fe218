// The tree-backed rows against a brute-force scan of the room: random boxes, fixed seed, instances
// moving between queries.
#include <algorithm>
#include <random>
#include <set>

#include "runner/shell/event_dispatch.h"
#include "tests/builtins/collision_test_world.h"

namespace VH_UNITY_ID {

namespace {
using namespace collisiontest;

// The class adds nothing to CollisionWorld. It gives these tests a suite of their own while Make,
// made, room, Call and Num come from the shared base.
class CollisionTreeSearchTest : public CollisionWorld {};

// Object 4 is a child of object 3.
bool Targeted(const CInstance* i, int32_t target) {
    // A target of -3 takes in every instance. Target 3 also takes in its child object 4, but
    // target 4 does not take in object 3.
    return target == -3 || i->objectIndex == target || (target == 3 && i->objectIndex == 4);
}

// A set drops order and repeats, so rows and scan are compared by which instances they name,
// whatever order the tree hands them out in.
std::set<int64_t> ListRefs(const std::vector<RValue>& items) {
    std::set<int64_t> out;
    for (const RValue& v : items) out.insert(v.i64);
    return out;
}

TEST_F(CollisionTreeSearchTest, RowsFindWhatAScanFinds) {
    std::mt19937 rng(20261213);
    // The size range runs below zero, so x2 may lie left of x1 and y2 above y1. The queries
    // therefore cover swapped corners and lines running in any direction.
    std::uniform_real_distribution<float> pos(-400, 400), size(-300, 300), scale(0.25f, 3);
    std::uniform_int_distribution<int> object(3, 4), pick(0, 99);
    for (int n = 0; n < 120; ++n) {
        CInstance* i = Make(pos(rng), pos(rng), object(rng), pick(rng) < 5);
        i->SetImageXScale(scale(rng));
        i->SetImageYScale(scale(rng));
        if (pick(rng) < 5) i->instanceFlags |= INSTANCE_FLAG_MARKED;
    }
    const int32_t list = DsList_Create();
    int compared = 0;
    for (int round = 0; round < 40; ++round) {
        for (int m = 0; m < 10; ++m) made[size_t(pick(rng)) % made.size()]->SetPosition(pos(rng), pos(rng));
        const float x1 = pos(rng), y1 = pos(rng), x2 = x1 + size(rng), y2 = y1 + size(rng);
        // The moves come before this loop, so the -3 pass is the one that meets instances moved
        // since the last scan. Its scan then refreshes the boxes that the passes for 3 and 4 use.
        for (int32_t target : {-3, 3, 4}) {
            // The rows first: the scan's own tests bring every box (and tree entry) up to date.
            DsList_Clear(list);
            Call("collision_rectangle_list", {Num(x1), Num(y1), Num(x2), Num(y2), Num(target), Num(0), Num(0), Num(list), Num(0)});
            const std::set<int64_t> rectRows = ListRefs(Items(list));
            // Both queries share one list. Without this clear, rectangle hits could be read back
            // as line hits.
            DsList_Clear(list);
            Call("collision_line_list", {Num(x1), Num(y1), Num(x2), Num(y2), Num(target), Num(0), Num(0), Num(list), Num(0)});
            const std::set<int64_t> lineRows = ListRefs(Items(list));
            std::set<int64_t> rect, line;
            for (CInstance* i : room.active) {
                if (!Instance_IsLive(i) || !Targeted(i, target)) continue;
                if (i->CollideRectangle(x1, y1, x2, y2, false)) rect.insert(InstanceRef(i).i64);
                if (i->CollideLine(x1, y1, x2, y2, false)) line.insert(InstanceRef(i).i64);
            }
            EXPECT_EQ(rectRows, rect) << "rectangle, round " << round << ", target " << target;
            EXPECT_EQ(lineRows, line) << "line, round " << round << ", target " << target;
            compared += int(rect.size() + line.size());
        }
    }
    // Two empty sets also compare equal, so the hits summed over 40 rounds of 3 targets must show
    // that real matches were compared.
    EXPECT_GT(compared, 200);  // the boxes do meet
}

TEST_F(CollisionTreeSearchTest, SearchCountsEveryOverlappingEntryAndIsBusyMeanwhile) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-300, 300), size(0, 200);
    for (int n = 0; n < 80; ++n) Make(pos(rng), pos(rng), 3);
    Call("collision_rectangle", {Num(0), Num(0), Num(1), Num(1), Num(-3), Num(0), Num(0)});  // fills the trees
    // The rounds below search this tree directly instead of through a built-in, so the query above
    // has to run first to put the instances in it.
    CollisionTree* tree = Collision_GetTree(0);
    for (int round = 0; round < 50; ++round) {
        RTreeRect q{pos(rng), pos(rng), 0, 0};
        q.maxX = q.minX + size(rng);
        q.maxY = q.minY + size(rng);
        int want = 0;
        // Each overlap adds 1, which makes want the number of entries the callback should be
        // handed.
        for (CInstance* i : room.active) want += RTree_Overlap(Collision_BoxRect(i->bbox), q);
        // The flag starts true and can only fall to false inside the callback. A round with no
        // overlaps leaves it true.
        bool busyInside = true;
        EXPECT_EQ(tree->Search(q, [&](CInstance*) {
            busyInside = busyInside && tree->Busy();
            return true;
        }), want);
        EXPECT_TRUE(busyInside);
        EXPECT_FALSE(tree->Busy());
        // A false answer stops the whole search at the first entry.
        if (want > 0) {
            // The entry whose callback answers false is itself counted, so the result is 1 however
            // many entries overlap. With want at 0 the callback has nothing to refuse, hence the
            // guard.
            EXPECT_EQ(tree->Search(q, [](CInstance*) { return false; }), 1);
        }
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
