// Motion formulas: single precision, pi = 3.1415927, snapped to whole numbers within 0.0001.
#include <cmath>

#include "tests/core/instance_test_util.h"

namespace VH_UNITY_ID {

using namespace insttest;

namespace {
// Checks that hspeed/vspeed and speed/direction, the two ways an instance stores its motion, stay
// in step, and that friction, gravity, flags, angles and alarms keep their edge rules. The y axis
// points down while angles run counterclockwise, so a positive vspeed means direction 270. Some
// tests write fields directly and call one compute method; others go through the setters, which
// update the other pair themselves. Instances come from Make, and the fixture deletes them after
// each test.
class InstanceMotion : public InstanceFixture {};

TEST_F(InstanceMotion, HVSpeedGivesDirectionAndSnappedSpeed) {
    struct Case {
        float h, v;
        float direction;  // NaN: the previous direction (45) stays
        float speed;
    };
    // The angle is that of (h, -v), wrapped into 0..360: (0, 2) gives -90 and so 270, (1, 1) gives
    // -45 and so 315. The root of 2 is too far from a whole number to be snapped.
    const Case cases[] = {
        {3, -4, 53.130104f, 5},  // speed exactly 5
        {0, 2, 270, 2},
        {0, -2, 90, 2},
        {-3, 0, 180, 3},
        {0, 0, 45, 0},  // no motion keeps the direction
        {1, 1, 315, 1.4142135f},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0);
        i->direction = 45;
        i->hspeed = c.h;
        i->vspeed = c.v;
        i->ComputeSpeedDirection();
        EXPECT_FLOAT_EQ(i->direction, c.direction) << c.h << "," << c.v;
        EXPECT_EQ(i->speed, c.speed) << c.h << "," << c.v;
    }
}

TEST_F(InstanceMotion, DirectionIsWrappedAndHVSpeedSnapped) {
    struct Case {
        float set, stored, h, v;
    };
    const Case cases[] = {
        {-90, 270, 0, 2}, {720, 0, 2, 0}, {450, 90, 0, -2}, {180, 180, -2, 0}, {-720, 0, 2, 0},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0);
        // Speed must be set first, because SetDirection derives hspeed and vspeed from it.
        i->speed = 2;
        i->SetDirection(c.set);
        EXPECT_EQ(i->direction, c.stored) << c.set;
        EXPECT_EQ(i->hspeed, c.h) << c.set;  // exact: cos(90 deg) in float is snapped to 0
        EXPECT_EQ(i->vspeed, c.v) << c.set;
    }
}

TEST_F(InstanceMotion, SettersCompareBeforeRecomputing) {
    CInstance* i = Make(0, 0);
    i->SetHSpeed(3);
    i->SetVSpeed(-4);
    EXPECT_EQ(i->speed, 5);
    // Cleared by hand, so that finding it set again would prove a setter went past its comparison.
    i->instanceFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    i->SetSpeed(5);  // unchanged: nothing recomputed
    i->SetHSpeed(3);
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
    i->SetSpeed(10);
    EXPECT_FLOAT_EQ(i->hspeed, 6);
    EXPECT_FLOAT_EQ(i->vspeed, -8);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
}

TEST_F(InstanceMotion, FrictionStopsInsteadOfReversing) {
    struct Case {
        float speed, friction, after;
    };
    // Friction works on the size of the speed: 0.3 - 0.5 would be -0.2, so the result is held at
    // 0, while -2 moves towards zero to -1.5.
    const Case cases[] = {{0.3f, 0.5f, 0}, {2, 0.5f, 1.5f}, {-0.3f, 0.5f, 0}, {-2, 0.5f, -1.5f}, {0, 0.5f, 0}};
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0);
        i->speed = c.speed;
        i->friction = c.friction;
        i->ApplyFrictionAndGravity();
        EXPECT_FLOAT_EQ(i->speed, c.after) << c.speed;
    }
}

TEST_F(InstanceMotion, GravityAddsToVSpeedEachStep) {
    CInstance* i = Make(0, 0);
    i->gravity = 1;
    i->gravityDirection = 270;
    for (int step = 1; step <= 3; ++step) {
        i->ApplyFrictionAndGravity();
        EXPECT_EQ(i->vspeed, static_cast<float>(step));
        EXPECT_EQ(i->direction, 270);
        EXPECT_EQ(i->speed, static_cast<float>(step));
    }
}

TEST_F(InstanceMotion, AddMotionCombinesVectors) {
    CInstance* i = Make(0, 0);
    // The direction comes before the speed: (3, 0) plus (0, -4) has length 5.
    i->AddMotion(0, 3);
    i->AddMotion(90, 4);
    EXPECT_FLOAT_EQ(i->hspeed, 3);
    EXPECT_FLOAT_EQ(i->vspeed, -4);
    EXPECT_EQ(i->speed, 5);
}

TEST_F(InstanceMotion, PositionAndScaleMarkTheBoxDirtyOnlyWhenChanged) {
    CInstance* i = Make(10, 20);
    i->ComputeBoundingBox(false);
    i->SetPosition(10, 20);
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
    i->SetPosition(11, 20);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
    i->SetImageXScale(2);
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
    // The flag has to come back once the scale is 1 again, so it follows the current values and is
    // not lost for good.
    i->SetImageXScale(1);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
}

TEST_F(InstanceMotion, NaNAngleIsReportedThenStored) {
    CInstance* i = Make(0, 0);
    std::string text = Reported([&] { i->SetImageAngle(NAN); });
    EXPECT_EQ(text, "Attempting to set image angle to NaN");
    EXPECT_TRUE(std::isnan(i->imageAngle));
}

TEST_F(InstanceMotion, AlarmsOutsideTheRangeReadMinusOneAndAreNotWritten) {
    CInstance* i = Make(0, 0);
    i->SetAlarm(11, 7);
    i->SetAlarm(12, 9);
    i->SetAlarm(-1, 9);
    EXPECT_EQ(i->GetAlarm(11), 7);
    // A valid alarm that was never set also reads -1, so this shows that the writes to 12 and -1
    // did not land in alarm 0.
    EXPECT_EQ(i->GetAlarm(0), -1);
    EXPECT_EQ(i->GetAlarm(12), -1);
    EXPECT_EQ(i->GetAlarm(-1), -1);
}
}  // namespace
}  // namespace VH_UNITY_ID
