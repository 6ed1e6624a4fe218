// move_and_collide: stepping, sliding past blockers, clamping and the list of what was met.
#include <cmath>
#include <string>

#include "runner/builtins/array_storage.h"
#include "tests/builtins/motion_test_fixture.h"
#include "tests/builtins/tilemap_test_world.h"

namespace VH_UNITY_ID {

namespace {
using motiontest::Num;

RValue Undefined() {
    RValue v{};
    v.kind = KIND_UNDEFINED;
    return v;
}

class MoveAndCollideTest : public motiontest::MotionFixture {};

struct WallSpec {
    float x, y, xscale, yscale;
};

// Self (object 3) starts at the case's origin with a 32 x 32 box centred on it; walls are object 2.
struct Case {
    const char* what;
    std::vector<WallSpec> walls;
    std::vector<RValue> args;
    float wantX, wantY;
    std::vector<int> met;  // indices into walls, in the order first met
};

TEST_F(MoveAndCollideTest, Cases) {
    const float h40 = 28.284271f;  // 0.70710677 x 40 in single precision
    const Case cases[] = {
        {"free path in four steps", {}, {Num(10), Num(0), Num(2)}, 10, 0, {}},
        {"no motion", {{56, 0, 1, 0.25f}}, {Num(0), Num(0), Num(2)}, 0, 0, {}},
        {"below the threshold", {}, {Num(0.000009), Num(-0.000009), Num(2)}, 0, 0, {}},
        {"already overlapping", {{10, 0, 1, 1}}, {Num(100), Num(0), Num(2)}, 0, 0, {}},
        {"noone", {}, {Num(10), Num(0), Num(-4)}, 0, 0, {}},
        {"zero iterations", {}, {Num(10), Num(0), Num(2), Num(0)}, 0, 0, {}},
        // One iteration: the straight step, then one pair at 45 degrees, all against the same wall.
        {"tall wall ahead", {{56, 0, 1, 10}}, {Num(40), Num(0), Num(2), Num(1)}, 0, 0, {0}},
        {"slide to the first free side", {{56, 0, 1, 0.25f}}, {Num(40), Num(0), Num(2), Num(1)}, h40, -h40, {0}},
        {"second side after a second wall",
         {{56, 0, 1, 0.25f}, {28, -40, 1, 1}},
         {Num(40), Num(0), Num(2), Num(1)},
         h40,
         h40,
         {0, 1}},
        {"directed slide", {{56, 0, 1, 0.25f}}, {Num(40), Num(0), Num(2), Num(1), Num(0), Num(1)}, h40, h40, {0}},
        {"offsets need six arguments", {{56, 0, 1, 0.25f}}, {Num(40), Num(0), Num(2), Num(1), Num(0)}, h40, -h40, {0}},
        // Four iterations: two free steps, then the wall blocks the step and every slide (met five times).
        {"wall met again and again", {{56, 0, 1, 0.25f}}, {Num(40), Num(0), Num(2)}, 20, 0, {0}},
        {"max_x_move 0",
         {},
         {Num(10), Num(10), Num(2), Num(4), Num(0), Num(0), Num(0), Num(-1)},
         0,
         10,
         {}},
        {"max moves need eight arguments", {}, {Num(10), Num(0), Num(2), Num(4), Num(0), Num(0), Num(0)}, 10, 0, {}},
        {"clamped to the start plus the maximum",
         {},
         {Num(10), Num(-10), Num(2), Undefined(), Undefined(), Undefined(), Num(3), Num(4)},
         3,
         -4,
         {}},
    };
    float origin = 0;  // each case far from the others
    for (const Case& c : cases) {
        origin += 1000;
        std::vector<CInstance*> walls;
        for (const WallSpec& w : c.walls) walls.push_back(Wall(origin + w.x, w.y, w.xscale, w.yscale));
        CInstance* self = Make(origin, 0, 3);
        RValue r = Call("move_and_collide", c.args, self);
        ASSERT_EQ(RValue_Kind(&r), uint32_t(KIND_ARRAY)) << c.what;
        std::vector<int64_t> want;
        for (int k : c.met) want.push_back(Ref(walls[size_t(k)]));
        EXPECT_EQ(Refs(r), want) << c.what;
        EXPECT_FLOAT_EQ(self->x, origin + c.wantX) << c.what;
        EXPECT_FLOAT_EQ(self->y, c.wantY) << c.what;
        RValue_Destroy(&r);
    }
}

TEST_F(MoveAndCollideTest, SingleStepsAreExactInSinglePrecision) {
    CInstance* self = Make(0, 0, 3);
    Wall(56, 0, 1, 0.25f);
    Call("move_and_collide", {Num(40), Num(0), Num(2), Num(1)}, self);
    EXPECT_EQ(self->x, 0.70710677f * 40.0f);
    EXPECT_EQ(self->y, -(0.70710677f * 40.0f));
    CInstance* other = Make(1000, 1000, 3);
    Call("move_and_collide", {Num(10), Num(10), Num(2), Num(4), Num(0), Num(0), Num(0), Num(-1)}, other);
    EXPECT_EQ(other->x, 1000);
    EXPECT_EQ(other->y, 1010);
}

// A target array is tried in its order at every candidate; a tilemap is listed by its reference.
TEST_F(MoveAndCollideTest, TilemapsInATargetArray) {
    tiletest::World world;
    TestSprite tiles;
    tiles.width = 32;
    tiles.height = 8;
    SpriteFacts_Set(1, tiles);
    world.AddTileset(0, 8, 8, 4, 1);
    world.AddMap(9, 0, 40, -4, 2, 1);  // solid cells over x 40 .. 56, y -4 .. 4
    world.SetCell(9, 0, 0, 3);
    world.SetCell(9, 1, 0, 3);
    CInstance* wallAbove = Wall(28, -40);
    CInstance* self = Make(0, 0, 3);

    RValue target{};
    RValueArray* elements = Array_NewResult(&target);
    RValue map{};
    map.i64 = int64_t((uint64_t(0x100000C) << 32) | 9);
    map.kind = KIND_REF;
    Array_StoreCopy(elements, &map, 0);
    RValue wall = Num(2);
    Array_StoreCopy(elements, &wall, 1);

    RValue r = Call("move_and_collide", {Num(40), Num(0), target, Num(1)}, self);
    EXPECT_EQ(Refs(r), (std::vector<int64_t>{map.i64, Ref(wallAbove)}));
    EXPECT_EQ(self->x, 0.70710677f * 40.0f);
    EXPECT_EQ(self->y, 0.70710677f * 40.0f);
    RValue_Destroy(&r);
    RValue_Destroy(&target);
}

TEST_F(MoveAndCollideTest, SelfAndOtherTargets) {
    CInstance* self = Make(0, 0, 3);
    // -1 names self, which a place test never meets: the path is free.
    RValue r = Call("move_and_collide", {Num(10), Num(0), Num(-1)}, self);
    EXPECT_TRUE(Refs(r).empty());
    EXPECT_EQ(self->x, 10);
    EXPECT_EQ(Reported([] { Call("move_and_collide", {Num(10), Num(0), Num(2)}); }),
              "Error:: move_and_collide::current self is not an instance");
}

}  // namespace
}  // namespace VH_UNITY_ID
