// Target resolution, first-hit and list modes, and the place and position rows.
#include "runner/builtins/collision_builtins.h"

#include <cmath>
#include <string>

#include "tests/builtins/collision_test_world.h"

namespace VH_UNITY_ID {

namespace {
using namespace collisiontest;

// Gives these tests their own suite name while using the fixture as it is.
class CollisionBuiltinsTest : public CollisionWorld {};

TEST_F(CollisionBuiltinsTest, ArrayTargetsAreTriedInArrayOrder) {
    CInstance* caller = Make(0, 0, 0);
    // Stands on the map's solid cell, which covers x 108 to 116 and y 58 to 66, so each query
    // below can hit both the instance and the tilemap. Only the order in the target array decides
    // the answer.
    CInstance* near = Make(112, 62, 3);
    LocalValue objectFirst = Array({Num(3), TilemapRef()});
    LocalValue tilemapFirst = Array({TilemapRef(), Num(3)});
    struct Case {
        const char* name;
        // The target sits at a different argument position from row to row, so each case keeps the
        // arguments on either side of it and the loop puts the target in between.
        std::vector<RValue> before, after;  // around the target argument
    } cases[] = {
        {"collision_point", {Num(112), Num(62)}, {Num(0), Num(0)}},
        {"collision_rectangle", {Num(104), Num(56), Num(120), Num(70)}, {Num(0), Num(0)}},
        {"collision_circle", {Num(112), Num(62), Num(4)}, {Num(0), Num(0)}},
        {"collision_ellipse", {Num(104), Num(56), Num(120), Num(70)}, {Num(0), Num(0)}},
        {"collision_line", {Num(100), Num(62), Num(130), Num(62)}, {Num(0), Num(0)}},
        {"instance_position", {Num(112), Num(62)}, {}},
        {"instance_place", {Num(112), Num(62)}, {}},
    };
    for (const Case& c : cases) {
        for (const LocalValue* target : {&objectFirst, &tilemapFirst}) {
            std::vector<RValue> args = c.before;
            args.push_back(*target->get());
            args.insert(args.end(), c.after.begin(), c.after.end());
            // The first array entry that is hit is the answer: the instance when object 3 leads,
            // the tilemap reference when the map does. The loop compares pointers to tell which
            // array it is using.
            const RValue want = target == &objectFirst ? InstanceRef(near) : TilemapRef();
            EXPECT_TRUE(Same(Call(c.name, args, caller), want)) << c.name << (target == &objectFirst ? " object first" : " tilemap first");
        }
    }
    // A tilemap alone, at a point off every solid tile.
    EXPECT_TRUE(Same(Call("instance_position", {Num(101), Num(51), TilemapRef()}, caller), Num(-4)));
    // Neither the instance nor the map reaches (500, 500), and an array target with no hit answers
    // -4, just as a single target does.
    EXPECT_TRUE(Same(Call("collision_point", {Num(500), Num(500), *objectFirst.get(), Num(0), Num(0)}, caller), Num(-4)));
}

TEST_F(CollisionBuiltinsTest, PlaceMeetingNamesSelfByItsId) {
    CInstance* self = Make(0, 0, 0);
    Make(200, 200, 0);
    RValue args[] = {Num(200), Num(200), Num(-1)}, result{};
    // Calls the routine directly because Call takes its arguments by value, and the change made to
    // args[2] would be lost.
    F_PlaceMeeting(&result, self, self, 3, args);
    EXPECT_EQ(result.real, 0);  // self never meets itself
    // The target -1 has been replaced by the caller's id in the argument array itself. The
    // instance at (200, 200) shares the caller's object but is not the caller, so it did not count
    // above.
    EXPECT_EQ(args[2].real, self->id);
    // Targeting object 0 instead of self finds the other instance at the same place.
    EXPECT_EQ(Call("place_meeting", {Num(200), Num(200), Num(0)}, self).real, 1);
    EXPECT_EQ(Call("place_meeting", {Num(112), Num(62), TilemapRef()}, self).real, 1);
    EXPECT_EQ(Call("place_meeting", {Num(300), Num(62), TilemapRef()}, self).real, 0);
}

TEST_F(CollisionBuiltinsTest, PlaceEmptyWithATargetAlsoTestsTilemaps) {
    CInstance* self = Make(0, 0, 0);
    Make(300, 300, 2);
    // Solid tiles count only when the tilemap is named as a target: (112, 62) is empty by default
    // but occupied with the map given. At (300, 300) stands an instance of object 2, so asking
    // about object 3 there still answers empty.
    struct Case {
        std::vector<RValue> args;
        double empty;
    } cases[] = {
        {{Num(112), Num(62)}, 1},               // all instances, no tilemaps
        {{Num(112), Num(62), TilemapRef()}, 0},
        {{Num(300), Num(300)}, 0},
        {{Num(300), Num(300), Num(3)}, 1},
        {{Num(300), Num(300), Num(2)}, 0},
    };
    for (Case& c : cases) EXPECT_EQ(Call("place_empty", c.args, self).real, c.empty) << c.args.size() << " " << c.args[0].real;
    EXPECT_EQ(Call("place_free", {Num(300), Num(300)}, self).real, 0);
    // The solid cell at (112, 62) does not stop place_free, which answers 1 there.
    EXPECT_EQ(Call("place_free", {Num(112), Num(62)}, self).real, 1);
}

// Unlike place_meeting, the position rows test a point and do not leave out the caller, so an
// instance finds itself at its own position.
TEST_F(CollisionBuiltinsTest, PositionRowsIncludeTheCaller) {
    CInstance* self = Make(40, 40, 0);
    EXPECT_EQ(Call("position_meeting", {Num(40), Num(40), Num(-1)}, self).real, 1);
    EXPECT_EQ(Call("position_meeting", {Num(40), Num(40), Num(3)}, self).real, 0);
    // No instance of object 3 exists, so the hit must come from the second array entry: (110, 60)
    // lies in the solid cell.
    EXPECT_EQ(Call("position_meeting", {Num(110), Num(60), *Array({Num(3), TilemapRef()}).get()}, self).real, 1);
    EXPECT_EQ(Call("position_empty", {Num(40), Num(40)}, self).real, 0);
    EXPECT_EQ(Call("position_empty", {Num(140), Num(40)}, self).real, 1);
    EXPECT_TRUE(Same(Call("instance_position", {Num(40), Num(40), Num(-3)}, self), InstanceRef(self)));
}

TEST_F(CollisionBuiltinsTest, DistanceToObjectSkipsSelfAndDeadInstances) {
    CInstance* self = Make(0, 0, 0);
    // Brings the box up to date before the width is read, since the positions below are built from
    // it.
    self->UpdateBoundingBox(false);
    const float w = self->bbox.right - self->bbox.left;
    // 1000000 is the answer when no instance qualifies, so callers see a very large distance and
    // not an error.
    EXPECT_EQ(Call("distance_to_object", {Num(3)}, self).real, 1000000);  // no instances
    EXPECT_EQ(Call("distance_to_object", {Num(0)}, self).real, 1000000);  // self alone
    Make(0, 0, 3, true);                                                   // deactivated
    CInstance* gone = Make(0, 0, 3);
    // Marked instances are skipped like deactivated ones. Both stand at the caller's own position,
    // so counting either would give 0.
    gone->instanceFlags |= INSTANCE_FLAG_MARKED;
    EXPECT_EQ(Call("distance_to_object", {Num(3)}, self).real, 1000000);
    CInstance* far = Make(w + 3 + 20, w + 4 + 20, 3);
    // Shifting an equal box by its width plus 3 leaves a gap of 3 between the edges. The same
    // width is used vertically for a gap of 4, which relies on a square box, and together they
    // give a distance of 5.
    CInstance* near = Make(w + 3, w + 4, 3);
    EXPECT_EQ(Call("distance_to_object", {Num(3)}, self).real, 5);
    // An instance id measures to that instance alone, although a nearer one of the same object
    // exists: gaps of 23 and 24 give about 33.24.
    EXPECT_NEAR(Call("distance_to_object", {Num(far->id)}, self).real, std::sqrt(23.0 * 23 + 24 * 24), 1e-4);
    near->SetPosition(10, 0);  // overlapping
    // Overlapping boxes have no gap on either axis, so the distance is 0 and never negative.
    EXPECT_EQ(Call("distance_to_object", {Num(3)}, self).real, 0);
}

TEST_F(CollisionBuiltinsTest, DistanceToPointMeasuresFromTheBox) {
    CInstance* self = Make(0, 0, 0);
    self->UpdateBoundingBox(false);
    const InstanceBox b = self->bbox;
    // A point inside the box or on its edge is at distance 0. Outside, the gap on each axis counts
    // separately: 3 left and 4 above give 5, while a point level with the box is measured along
    // one axis.
    struct Case {
        double x, y, distance;
    } cases[] = {{0, 0, 0}, {b.left, b.bottom, 0}, {b.left - 3, b.top - 4, 5}, {b.right + 6, 0, 6}, {0, b.bottom + 0.5, 0.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Call("distance_to_point", {Num(c.x), Num(c.y)}, self).real, c.distance);
}

TEST_F(CollisionBuiltinsTest, PlaceSnapped) {
    // The y lies 0.0005 off a multiple of 16, which still has to count as snapped.
    CInstance* self = Make(32, 48.0005f, 0);
    // A step of 0 or less leaves its axis unchecked, so (0, -5) passes. Otherwise the position
    // must be a multiple of the step: 32 leaves 2 with step 5, 8 with step 24 and 32 with step 64.
    // The odd quotient leaves about 0.005 of y, which is beyond the tolerance.
    struct Case {
        double h, v, snapped;
    } cases[] = {{16, 16, 1}, {16, 0, 1}, {0, -5, 1}, {5, 0, 0}, {0, 48.0005 / 1.0001, 0}, {64, 0, 0}, {24, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(Call("place_snapped", {Num(c.h), Num(c.v)}, self).real, c.snapped) << c.h << " " << c.v;
    self->SetPosition(32, 48.002f);
    // Now y is 0.002 off the grid, and that is too much.
    EXPECT_EQ(Call("place_snapped", {Num(0), Num(16)}, self).real, 0);
}

TEST_F(CollisionBuiltinsTest, ListRowsAppendNearestFirstByOrigin) {
    TestSprite corner;  // origin at the top-left: the box lies right of and below the origin
    corner.width = corner.height = 32;
    corner.bbox.right = corner.bbox.bottom = 31;
    SpriteFacts_Set(3, corner);
    // With the corner sprite its box runs from -12 to 19 and contains the queried point, although
    // its origin is the farthest of the three: the squared distances are 288 for a, 128 for b and
    // 5 for e. Ordering by box centre would move a forward, since its centre is near (3.5, 3.5).
    CInstance* a = Make(-12, -12, 3);
    a->SetSpriteIndex(3);
    CInstance* b = Make(8, 8, 3);
    // Made from object 4, yet expected among the hits for object 3.
    CInstance* e = Make(-2, 1, 4);
    Make(0, 0, 0);  // not a target
    const int32_t list = DsList_Create();
    RValue keep = Num(99);
    // An entry added beforehand shows that the query appends to the list and does not clear it.
    DsList_Lookup(list)->Add(&keep);
    RValue n = Call("collision_point_list", {Num(0), Num(0), Num(3), Num(0), Num(0), Num(list), Num(1)});
    EXPECT_EQ(n.real, 3);
    std::vector<RValue> items = Items(list);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(Same(items[0], keep));
    EXPECT_TRUE(Same(items[1], InstanceRef(e)));
    EXPECT_TRUE(Same(items[2], InstanceRef(b)));
    EXPECT_TRUE(Same(items[3], InstanceRef(a)));
    // Unordered: the same hits again, appended.
    EXPECT_EQ(Call("collision_point_list", {Num(0), Num(0), Num(3), Num(0), Num(0), Ref(kListType, list), Num(0)}).real, 3);
    // The earlier four entries stay and three more follow, so repeated hits are not merged. This
    // call names the list by a reference, where the first one used a plain number.
    EXPECT_EQ(Items(list).size(), 7u);
}

TEST_F(CollisionBuiltinsTest, ListRowsTakeTilemapsAndOrderThemByTheirOwnOffset) {
    CInstance* self = Make(0, 0, 0);
    // Keys from (100, 55): near 50, far 221, the map 125 by its own offset (90, 50); with its
    // layer offset it would be 25 and come first.
    CInstance* near = Make(95, 50, 3);
    CInstance* far = Make(110, 66, 3);
    const int32_t list = DsList_Create();
    // The map is named first but must come out second, which shows that the ordered list sorts
    // hits from all targets together and does not follow the array.
    LocalValue targets = Array({TilemapRef(), Num(3)});
    EXPECT_EQ(Call("instance_place_list", {Num(100), Num(55), *targets.get(), Num(list), Num(1)}, self).real, 3);
    std::vector<RValue> items = Items(list);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(Same(items[0], InstanceRef(near)));
    EXPECT_TRUE(Same(items[1], TilemapRef()));
    EXPECT_TRUE(Same(items[2], InstanceRef(far)));
}

TEST_F(CollisionBuiltinsTest, ListRowsNeedAList) {
    // The second argument from the end is the list. No list is created in this test, so index 7
    // names nothing and each row has to report it.
    const std::vector<std::pair<const char*, std::vector<RValue>>> cases = {
        {"collision_point_list", {Num(0), Num(0), Num(-3), Num(0), Num(0), Num(7), Num(0)}},
        {"collision_rectangle_list", {Num(0), Num(0), Num(1), Num(1), Num(-3), Num(0), Num(0), Num(7), Num(0)}},
        {"collision_circle_list", {Num(0), Num(0), Num(1), Num(-3), Num(0), Num(0), Num(7), Num(0)}},
        {"collision_ellipse_list", {Num(0), Num(0), Num(1), Num(1), Num(-3), Num(0), Num(0), Num(7), Num(0)}},
        {"collision_line_list", {Num(0), Num(0), Num(1), Num(1), Num(-3), Num(0), Num(0), Num(7), Num(0)}},
        {"instance_position_list", {Num(0), Num(0), Num(-3), Num(7), Num(0)}},
        {"instance_place_list", {Num(0), Num(0), Num(-3), Num(7), Num(0)}},
    };
    CInstance* self = Make(0, 0, 0);
    // Plain names, not structured bindings: clang before 16 cannot capture those in the lambda.
    for (const auto& row : cases) {
        const char* name = row.first;
        const std::vector<RValue>& args = row.second;
        // Declared outside the lambda so that the value left after the report can be checked as
        // well.
        RValue r;
        EXPECT_EQ(Reported([&] { r = Call(name, args, self); }), "Data structure with index does not exist.") << name;
        EXPECT_EQ(r.kind, KIND_UNDEFINED) << name;
    }
}

TEST_F(CollisionBuiltinsTest, HandlesOfOtherTypesRaiseTheRowsMessage) {
    const RValue list = Ref(kListType, 0);
    const std::string shared = "Collision test";
    // Each row pairs a call with the prefix its message starts with. Some rows name themselves and
    // others share one text, so the prefix has to be listed and cannot be derived from the name.
    const std::vector<std::tuple<const char*, std::vector<RValue>, std::string>> cases = {
        {"collision_point", {Num(0), Num(0), list, Num(0), Num(0)}, "collision_point"},
        {"collision_rectangle", {Num(0), Num(0), Num(1), Num(1), list, Num(0), Num(0)}, "collision_rectangle"},
        {"collision_rectangle_list", {Num(0), Num(0), Num(1), Num(1), list, Num(0), Num(0), Num(0), Num(0)}, "collision_rectangle_list"},
        {"collision_line", {Num(0), Num(0), Num(1), Num(1), list, Num(0), Num(0)}, "collision_line"},
        {"collision_circle", {Num(0), Num(0), Num(1), list, Num(0), Num(0)}, shared},
        {"collision_ellipse_list", {Num(0), Num(0), Num(1), Num(1), list, Num(0), Num(0), Num(0), Num(0)}, shared},
        {"instance_place", {Num(0), Num(0), list}, shared},
        {"place_meeting", {Num(0), Num(0), list}, shared},
        {"instance_place_list", {Num(0), Num(0), list, Num(0), Num(0)}, "instance_place_list"},
        {"instance_position", {Num(0), Num(0), list}, "instance_position"},
        {"instance_position_list", {Num(0), Num(0), list, Num(0), Num(0)}, "instance_position_list"},
        {"position_meeting", {Num(0), Num(0), list}, "position_meeting"},
    };
    CInstance* self = Make(0, 0, 0);
    // Creates a list for the list rows, whose list argument is 0, so that the complaint about the
    // target is the one reported.
    DsList_Create();
    for (const auto& row : cases) {
        const auto& [name, args, prefix] = row;
        const char* called = name;
        const std::vector<RValue>& arguments = args;
        // The number in the message is the type half of the reference, not its index: 0x2000001 is
        // 33554433, while the index here is 0.
        EXPECT_EQ(Reported([&] { Call(called, arguments, self); }),
                  prefix + " being called with handle that isn't a tilemap, instance or object 33554433\n")
            << name;
    }
    // Inside an array a handle of another type is just its index.
    EXPECT_EQ(Reported([&] { Call("collision_point", {Num(0), Num(0), *Array({list}).get(), Num(0), Num(0)}, self); }), "");
}

}  // namespace
}  // namespace VH_UNITY_ID
