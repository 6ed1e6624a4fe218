// Speed and direction, snapping, wrapping, random placement and the contact rows.
#include "runner/builtins/motion_builtins.h"

#include <cmath>
#include <cstring>

#include "runner/core/base/random.h"
#include "tests/builtins/motion_test_fixture.h"

namespace VH_UNITY_ID {

namespace {
using motiontest::Num;

class MotionBuiltinsTest : public motiontest::MotionFixture {};

// Each name must have exactly one row, with a handler other than the placeholder. The scan does
// not stop at the first match, so a name registered twice is caught too.
TEST_F(MotionBuiltinsTest, EveryMotionRowHasAHandler) {
    const char* names[] = {"move_random", "move_snap", "move_towards_point", "move_contact_solid",
                           "move_contact_all", "move_outside_solid", "move_outside_all", "move_and_collide",
                           "move_bounce_solid", "move_bounce_all", "move_wrap", "motion_set", "motion_add",
                           "path_start", "path_end", "mp_linear_step", "mp_linear_path", "mp_linear_step_object",
                           "mp_linear_path_object", "mp_potential_settings", "mp_potential_step",
                           "mp_potential_path", "mp_potential_step_object", "mp_potential_path_object",
                           "mp_grid_create", "mp_grid_destroy", "mp_grid_clear_all", "mp_grid_clear_cell",
                           "mp_grid_clear_rectangle", "mp_grid_add_cell", "mp_grid_get_cell",
                           "mp_grid_add_rectangle", "mp_grid_add_instances", "mp_grid_path", "mp_grid_draw",
                           "mp_grid_to_ds_grid"};
    for (const char* name : names) {
        int found = 0;
        for (int k = 0; k < Builtin_Count(); ++k) {
            const BuiltinFunctionEntry* e = Builtin_EntryAt(k);
            if (std::strcmp(e->name, name) != 0) continue;
            ++found;
            EXPECT_NE(e->handler, &Builtin_Unavailable) << name;
        }
        EXPECT_EQ(found, 1) << name;
    }
}

// Single-precision results, including the setters' snap of values within 0.0001 of a whole number.
TEST_F(MotionBuiltinsTest, SpeedAndDirectionSetters) {
    struct Case {
        const char* what;
        float hspeed, vspeed, speed, direction;
    };
    CInstance* i = Make(100, 100, 3);
    // The text of a case both selects the call and labels a failure. It has to match exactly: a
    // text that matches nothing makes no call and leaves the zeros set before it.
    auto run = [&](const char* what) -> Case {
        if (!std::strcmp(what, "motion_set(30, 2)")) Call("motion_set", {Num(30), Num(2)}, i);
        if (!std::strcmp(what, "Instance_MotionSet(-90, 3)")) Instance_MotionSet(i, -90, 3);
        if (!std::strcmp(what, "motion_add(0, 3) after (90, 4)")) {
            // The two motions add as vectors: (0, -4) plus (3, 0) is (3, -4), with length 5 and an
            // angle of 53.13 degrees above the x axis.
            Call("motion_set", {Num(90), Num(4)}, i);
            Call("motion_add", {Num(0), Num(3)}, i);
        }
        // From (100, 100) the offset to the target is (3, -4), of length 5, so a speed of 10
        // doubles it to (6, -8).
        if (!std::strcmp(what, "move_towards_point(103, 96, 10)"))
            Call("move_towards_point", {Num(103), Num(96), Num(10)}, i);
        return {what, i->hspeed, i->vspeed, i->speed, i->direction};
    };
    // For 30 degrees and speed 2 the parts are 2 * cos 30 = 1.732 and -2 * sin 30 = -1. A
    // direction of -90 is stored as 270.
    const Case cases[] = {
        {"motion_set(30, 2)", 1.7320508f, -1.0f, 2, 30},
        {"Instance_MotionSet(-90, 3)", 0, 3, 3, 270},
        {"motion_add(0, 3) after (90, 4)", 3, -4, 5, 53.130104f},
        {"move_towards_point(103, 96, 10)", 6, -8, 10, 53.130104f},
    };
    for (const Case& c : cases) {
        // One instance serves all cases, so its motion is cleared to keep one case from leaking
        // into the next.
        i->hspeed = i->vspeed = i->speed = i->direction = 0;
        Case got = run(c.what);
        EXPECT_FLOAT_EQ(got.hspeed, c.hspeed) << c.what;
        EXPECT_EQ(got.vspeed, c.vspeed) << c.what;
        EXPECT_EQ(got.speed, c.speed) << c.what;
        EXPECT_NEAR(got.direction, c.direction, 1e-4) << c.what;
    }
    // A caller that is not an instance changes nothing and is not an error.
    EXPECT_EQ(Reported([] { Call("motion_set", {Num(0), Num(1)}); }), "");
}

TEST_F(MotionBuiltinsTest, SnapRoundsHalvesToEven) {
    struct Case {
        float x, y;
        double hsnap, vsnap;
        float wantX, wantY;
    };
    // Each axis is handled on its own. In the last row -47 / 32 is about -1.47, which rounds to -1
    // and gives -32, while the negative vertical snap leaves y alone.
    const Case cases[] = {
        {47.5f, 42.5f, 5, 5, 50, 40},  // 9.5 -> 10, 8.5 -> 8
        {10, 10.3f, 0, 0, 10, 10.3f},  // a snap of 0 or less is not applied
        {-47, 64.4f, 32, -5, -32, 64.4f},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(c.x, c.y, 3);
        Call("move_snap", {Num(c.hsnap), Num(c.vsnap)}, i);
        EXPECT_EQ(i->x, c.wantX) << c.x;
        EXPECT_EQ(i->y, c.wantY) << c.y;
    }
    // Unlike motion_set, which ignores a missing instance, move_snap reports an error.
    EXPECT_EQ(Reported([] { Call("move_snap", {Num(8), Num(8)}); }), "current self is not an instance");
}

TEST_F(MotionBuiltinsTest, WrapCrossesEachEdgeOnce) {
    struct Case {
        bool hor, vert;
        float margin, x, y, wantX, wantY;
    };
    // The room is 640 by 480. A position beyond an edge by more than the margin moves by the room
    // size plus twice the margin, once and only on the axes asked for: with a margin of 0, -1
    // becomes 639.
    const Case cases[] = {
        {true, false, 0, -1, -1, 639, -1},
        {true, false, 0, 641, 10, 1, 10},
        {true, false, 0, 640, 10, 640, 10},    // on the edge: not beyond it
        {true, false, 10, -11, 0, 649, 0},     // -11 + 640 + 20
        {true, false, 10, -10, 0, -10, 0},
        {false, true, 0, -5, -5, -5, 475},
        {true, true, 5, 700, 490, 50, 0},      // 700 - 650, 490 - 490
        {false, false, 0, -50, -50, -50, -50},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(c.x, c.y, 3);
        Call("move_wrap", {Num(c.hor), Num(c.vert), Num(c.margin)}, i);
        EXPECT_EQ(i->x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(i->y, c.wantY) << c.x << "," << c.y;
    }
    // With no current room there is no size to wrap by, so the instance stays where it is.
    Run_SetCurrentRoom(nullptr);
    CInstance* i = Make(-1, 0, 3);
    Call("move_wrap", {Num(1), Num(1), Num(0)}, i);
    EXPECT_EQ(i->x, -1);
}

TEST_F(MotionBuiltinsTest, RandomPlacementGivesUpAfterAHundredOccupiedCandidates) {
    // This wall is far larger than the room, so every candidate place is occupied.
    Wall(320, 240, 100, 100);
    CInstance* i = Make(5, 7, 3);
    Random_SetSeed(1234);
    // A hundred candidates with two draws each use 200 numbers. The next one, saved here, must
    // also come next after move_random, which proves that it tried exactly that many before giving
    // up and leaving the instance in place.
    for (int k = 0; k < 200; ++k) Random_Next();  // one x and one y draw per candidate
    const uint32_t after = Random_Next();
    Random_SetSeed(1234);
    Call("move_random", {Num(0), Num(0)}, i);
    EXPECT_EQ(i->x, 5);
    EXPECT_EQ(i->y, 7);
    EXPECT_EQ(Random_Next(), after);
}

TEST_F(MotionBuiltinsTest, RandomPlacementKeepsTheBoxInTheRoomOnAFreeSnappedPlace) {
    Wall(160, 240, 10, 15);  // solid over x 0 .. 320
    CInstance* i = Make(0, 0, 3);
    // Fixed seeds make every run repeatable. The instance is not put back between them, so each
    // placement starts from the previous one.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random_SetSeed(seed);
        Call("move_random", {Num(32), Num(16)}, i);
        EXPECT_EQ(std::fmod(i->x, 32.0f), 0) << seed;
        EXPECT_EQ(std::fmod(i->y, 16.0f), 0) << seed;
        // The box is 32 wide and centred on x, so its left edge is at x - 16 and has to clear the
        // wall that ends at 320. The right edge, x + 16, has to stay within 640.
        EXPECT_GE(i->x - 16, 320) << seed;
        EXPECT_LE(i->x + 16, 640) << seed;
        EXPECT_GE(i->y, 0) << seed;
        EXPECT_LE(i->y + 16, 480) << seed;
    }
}

// An instance as wide as the room has one place across it; the draw of a zero modulus is not made.
TEST_F(MotionBuiltinsTest, RandomPlacementWithAnEmptyRangeTakesItsMinimum) {
    // With the room as wide as the box, x can lie only between 16 and 16. Such an empty range
    // yields 16 without a draw, as a remainder by zero would be undefined.
    liveRoom.width = 32;
    CInstance* i = Make(300, 300, 3);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        Random_SetSeed(seed);
        Call("move_random", {Num(0), Num(0)}, i);
        EXPECT_EQ(i->x, 16);
        EXPECT_GE(i->y, 16);
        // The upper end of the range, 480 - 16 = 464, is itself excluded.
        EXPECT_LT(i->y, 464);
    }
    // Without a sprite the ranges are the room itself.
    liveRoom.height = 0;
    CInstance* bare = Make(300, 300, 3);
    // With no sprite there is no box to keep inside, so x may be anything from 0 up to 32, and a
    // room height of 0 leaves y only 0.
    bare->SetSpriteIndex(-1);
    Call("move_random", {Num(0), Num(0)}, bare);
    EXPECT_LT(bare->x, 32);
    EXPECT_EQ(bare->y, 0);

    // With no current room the test asks only that the position stays within the earlier bounds.
    Run_SetCurrentRoom(nullptr);
    Call("move_random", {Num(0), Num(0)}, bare);
    EXPECT_EQ(bare->y, 0);
    EXPECT_LT(bare->x, 32);
}

// "all" stops at any instance, "solid" only at solid ones; the outside rows walk out of an overlap.
TEST_F(MotionBuiltinsTest, ContactAndOutsideRowsChooseTheirObstacles) {
    struct Case {
        const char* row;
        int32_t obstacle;  // object of an instance centred at (100, 0)
        float startX, direction, maxdist;
        float wantLow, wantHigh;
    };
    // Boxes are 32 wide, so an instance coming from the left touches the obstacle at 100 - 32 =
    // 68; the range 66 to 68 leaves room for the step size. Object 1 does not count as solid: a
    // solid-only contact move passes it and goes the full 200, and move_outside_solid leaves the
    // instance at 90 although they overlap.
    const Case cases[] = {
        {"move_contact_all", 1, 0, 0, 200, 66, 68},
        {"move_contact_solid", 1, 0, 0, 200, 200, 200},
        {"move_contact_solid", 2, 0, 0, 200, 66, 68},
        {"move_outside_solid", 2, 90, 180, 100, 66, 68},
        {"move_outside_solid", 1, 90, 180, 100, 90, 90},
        {"move_outside_all", 1, 90, 180, 100, 66, 68},
    };
    for (const Case& c : cases) {
        CInstance* obstacle = Make(100, 0, c.obstacle);
        CInstance* i = Make(c.startX, 0, 3);
        Call(c.row, {Num(c.direction), Num(c.maxdist)}, i);
        EXPECT_GE(i->x, c.wantLow) << c.row << " " << c.obstacle;
        EXPECT_LE(i->x, c.wantHigh) << c.row << " " << c.obstacle;
        // Both instances are deactivated so that they cannot act as obstacles in the next case,
        // which uses the same place.
        obstacle->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
        i->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
    }
}

TEST_F(MotionBuiltinsTest, BounceRowsReverseAgainstTheirObstacles) {
    CInstance* plain = Make(100, 0, 1);
    // At x = 60 the right side of the box is at 76 and the obstacle begins at 84. A step of 10
    // would therefore overlap it, which is what triggers the bounce.
    CInstance* i = Make(60, 0, 3);
    i->SetHSpeed(10);
    // The obstacle is not solid, so this row leaves the speed alone; the row for all instances
    // then reverses it to -10.
    Call("move_bounce_solid", {Num(0)}, i);
    EXPECT_EQ(i->hspeed, 10);
    Call("move_bounce_all", {Num(0)}, i);
    EXPECT_EQ(i->hspeed, -10);
    plain->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
}

}  // namespace
}  // namespace VH_UNITY_ID
