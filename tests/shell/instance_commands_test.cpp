// Creating, destroying, counting and finding instances, and the motion commands.
#include "runner/shell/instance_commands.h"

#include <cmath>

#include "runner/core/object.h"
#include "runner/shell/motion_commands.h"
#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
using worldtest::Performed;
using worldtest::WorldFixture;

class InstanceCommandsTest : public WorldFixture {};

TEST_F(InstanceCommandsTest, CreatingAMissingObjectRaisesAndCreatesNothing) {
    // Starts as a non-null dummy that is never dereferenced, so the null check below proves the
    // command returned null.
    CInstance* made = reinterpret_cast<CInstance*>(1);
    EXPECT_EQ(Reported([&] { made = Command_CreateInstanceDepth(42, 0, 0, 0); }),
              "Creating instance for non-existing object: 42");
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(room.active.empty());
    // The failed creation used up no id; the next instance still gets the first one, 100000.
    EXPECT_EQ(RoomInstances_NextInstanceId(), 100000);
}

TEST_F(InstanceCommandsTest, CreationRunsPreCreateThenCreate) {
    CInstance* i = Command_CreateInstanceDepth(5, 10, 20, -3);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->id, 100000);
    EXPECT_EQ(i->depth, -3.0f);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_CREATED);
    ASSERT_EQ(Performed().size(), 2u);
    EXPECT_EQ(Performed()[0].type, 14);
    EXPECT_EQ(Performed()[1].type, 0);
    // With no current room instances, creation returns null even for object 5, which exists.
    RoomInstances_SetCurrent(nullptr);
    EXPECT_EQ(Command_CreateInstanceDepth(5, 0, 0, 0), nullptr);
}

// Destroying only marks the instance and flags the room for clean-up, so the pointer is still
// usable for the second call. That call must find the mark and run no events again.
TEST_F(InstanceCommandsTest, DestroyingTwiceRunsDestroyAndCleanUpOnce) {
    CInstance* i = Make(0, 0, 5);
    Command_Destroy(i);
    Command_Destroy(i);
    EXPECT_EQ(CountEvents(1), 1);
    EXPECT_EQ(CountEvents(12), 1);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_MARKED);
    EXPECT_TRUE(room.activeNeedsCleanUp);
}

TEST_F(InstanceCommandsTest, NonInstancesAreRefused) {
    EXPECT_EQ(Reported([] { Command_Destroy(Variable_GlobalObject()); }), "not an instance");
    EXPECT_EQ(Reported([] { Command_MoveSnap(Variable_GlobalObject(), 8, 8); }), "current self is not an instance");
    // Starts false so that the later check proves the refused call returned true: a non-instance
    // counts as free.
    bool free = false;
    EXPECT_EQ(Reported([&] { free = Command_PlaceFree(Variable_GlobalObject(), 0, 0); }), "current self is not an instance");
    EXPECT_TRUE(free);
    // The target object is checked before self, so the message names object 77 although self is
    // not an instance either.
    EXPECT_EQ(Reported([&] { Command_ChangeInstance(Variable_GlobalObject(), 77, true); }),
              "Asking to change into non-existing object: 77");
}

TEST_F(InstanceCommandsTest, ChangeWithEventsRunsTheEndAndStartEvents) {
    CInstance* i = Make(0, 0, 5);
    Command_ChangeInstance(i, 5, true);  // same object: nothing
    EXPECT_TRUE(Performed().empty());
    Command_ChangeInstance(i, 3, true);
    EXPECT_EQ(i->objectIndex, 3);
    // Destroy and Clean Up run on the old object; object 3 has no PreCreate or Create.
    EXPECT_EQ(CountEvents(1), 1);
    EXPECT_EQ(CountEvents(12), 1);
}

// Target 3 counts its own instance and the active one of object 4, which descends from it. The
// deactivated instance and the marked one are left out, even when the marked one is asked for by
// its id.
TEST_F(InstanceCommandsTest, CountsByTarget) {
    CInstance* a = Make(0, 0, 3);
    Make(0, 0, 4);
    Make(0, 0, 4, true);
    CInstance* gone = Make(0, 0, 0);
    gone->instanceFlags |= INSTANCE_FLAG_MARKED;
    EXPECT_EQ(Command_InstanceNumber(-3), 2);
    EXPECT_EQ(Command_InstanceNumber(3), 2);
    EXPECT_EQ(Command_InstanceNumber(4), 1);
    EXPECT_EQ(Command_InstanceNumber(a->id), 1);
    EXPECT_EQ(Command_InstanceNumber(gone->id), 0);
    EXPECT_EQ(Command_InstanceNumber(42), 0);
}

// Left and right are both 10 away from the origin, and left wins because it was made first. Target
// 3 also reaches far, an instance of object 4.
TEST_F(InstanceCommandsTest, NearestAndFurthestKeepTheEarlierOnTies) {
    CInstance* left = Make(-10, 0, 3);
    CInstance* right = Make(10, 0, 3);
    CInstance* far = Make(100, 0, 4);
    EXPECT_EQ(Command_InstanceNearest(0, 0, 3), left);
    EXPECT_EQ(Command_InstanceNearest(0, 0, -3), left);
    EXPECT_EQ(Command_InstanceFurthest(0, 0, 3), far);
    // An instance id is not searched here: the result is null although that instance exists.
    EXPECT_EQ(Command_InstanceNearest(0, 0, right->id), nullptr);
    left->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
    EXPECT_EQ(Command_InstanceNearest(0, 0, 3), right);
}

// 24/16 is 1.5 and rounds to 2, giving 32; 8/16 is 0.5 and rounds to 0; 40/16 is 2.5 and rounds
// down to 2, again giving 32. A zero or negative snap leaves the coordinate as it was.
TEST_F(InstanceCommandsTest, MoveSnapRoundsHalvesToEven) {
    struct Case {
        float x, snap, want;
    } cases[] = {{24, 16, 32}, {8, 16, 0}, {40, 16, 32}, {7.9f, 16, 0}, {13, 0, 13}, {13, -4, 13}};
    for (const Case& c : cases) {
        CInstance* i = Make(c.x, c.x, 3);
        Command_MoveSnap(i, c.snap, c.snap);
        EXPECT_EQ(i->x, c.want) << c.x << " snap " << c.snap;
        EXPECT_EQ(i->y, c.want);
    }
}

// A maximum of 0 stands for the 1000 pixel limit, not for no movement. The second pair sits at y
// 100, out of reach of the first instance, which ends at (1000, 0).
TEST_F(InstanceCommandsTest, MoveContactWithoutMaximumStopsAfterAThousandPixels) {
    CInstance* i = Make(0, 0, 3);
    Command_MoveContact(i, 0, 0, false);
    EXPECT_NEAR(i->x, 1000.0f, 0.01f);
    CInstance* wall = Make(1040, 100, 2);
    (void)wall;
    CInstance* j = Make(1000, 100, 3);
    Command_MoveContact(j, 0, 0, false);
    EXPECT_EQ(j->x, 1008.0f);  // boxes 992..1024 and 1024..1056 touch without overlapping
    EXPECT_FALSE(Command_PlaceFree(j, j->x + 1, j->y));
}

// The boxes reach 16 pixels each way, so the wall spans 84..116 and the instance at 110 spans
// 94..126. Moving right ends at x 132, where the left edge is exactly 116: touching edges count as
// free.
TEST_F(InstanceCommandsTest, MoveOutsideAndPlaceQueries) {
    CInstance* wall = Make(100, 100, 2);
    CInstance* i = Make(110, 100, 3);
    EXPECT_FALSE(Command_PlaceFree(i, i->x, i->y));
    EXPECT_EQ(Command_InstancePlace(i, i->x, i->y, 2), wall);
    EXPECT_TRUE(Command_PlaceMeeting(i, 100, 100, -3));
    EXPECT_FALSE(Command_PlaceEmpty(i, 100, 100, wall->id));
    EXPECT_TRUE(Command_PlaceEmpty(i, 300, 100, -3));
    Command_MoveOutside(i, 0, 0, false);
    EXPECT_EQ(i->x, 132.0f);
    EXPECT_TRUE(Command_PlaceFree(i, i->x, i->y));
    EXPECT_EQ(i->y, 100.0f);
}

// At x 90 the box 74..106 overlaps the wall, which starts at 84, so the instance goes back to 60.
// A step of 4 from there spans 48..80 and hits nothing, so the speed is kept. From 64, a step of
// 20 would span 68..100 and hit the wall, so hspeed is reversed.
TEST_F(InstanceCommandsTest, BounceFromAnOverlapReturnsToThePreviousPositionFirst) {
    Make(100, 100, 2);
    CInstance* i = Make(60, 100, 3);
    i->SetHSpeed(4);
    i->xprevious = 60;
    i->SetPosition(90, 100);  // now overlapping the wall
    Command_Bounce(i, false, false);
    EXPECT_EQ(i->x, 60.0f);
    EXPECT_EQ(i->hspeed, 4.0f);  // from 60, x + 4 is still free
    i->SetPosition(64, 100);
    i->SetHSpeed(20);
    Command_Bounce(i, false, false);
    EXPECT_EQ(i->hspeed, -20.0f);
}

// The line to (30, 40) is 50 long, so speed 5 splits into 5*30/50 = 3 across and 5*40/50 = 4 down.
// The components are compared with a tolerance, but speed itself must be exact.
TEST_F(InstanceCommandsTest, MoveTowardsPointSetsTheSpeedAlongTheLine) {
    CInstance* i = Make(0, 0, 3);
    Command_MoveTowardsPoint(i, 30, 40, 5);
    EXPECT_NEAR(i->hspeed, 3.0f, 1e-4);
    EXPECT_NEAR(i->vspeed, 4.0f, 1e-4);
    EXPECT_EQ(i->speed, 5.0f);
}
}  // namespace
}  // namespace VH_UNITY_ID
