// Path following along straight open paths.
#include "tests/core/instance_test_util.h"

namespace VH_UNITY_ID {

using namespace insttest;

namespace {
class InstancePath : public InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        vhtest::SetPath(0, {{0, 0}, {100, 0}});   // 100 long, to the right
        vhtest::SetPath(1, {{0, 0}, {0, 100}});   // 100 long, downwards
        vhtest::SetPath(2, {{5, 5}});             // length 0
    }
};

TEST_F(InstancePath, EndActionsAtTheEnd) {
    struct Case {
        int32_t action;
        bool ended;          // AdvancePath's result on the step that reaches the end
        float position;      // path_position afterwards
        float speed;         // path_speed afterwards
        int32_t pathIndex;   // path_index afterwards
        float x;             // where the instance is afterwards
    };
    const Case cases[] = {
        {0, true, 1, 50, -1, 100},   // stop: position 1, path cleared
        {1, true, 0, 50, 0, 0},      // restart: 1 becomes 0
        {3, true, 1, -50, 0, 100},   // reverse: stays 1, speed negative
        {7, true, 1, 50, -1, 100},   // unknown: like stop
    };
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0);
        i->StartPath(0, 50, 1, 0, true, c.action);
        ASSERT_EQ(i->pathState->pathIndex, 0);
        EXPECT_FALSE(i->AdvancePath());
        EXPECT_FLOAT_EQ(i->x, 50);
        EXPECT_EQ(i->AdvancePath(), c.ended) << c.action;
        EXPECT_FLOAT_EQ(i->pathState->position, c.position) << c.action;
        EXPECT_FLOAT_EQ(i->pathState->speed, c.speed) << c.action;
        EXPECT_EQ(i->pathState->pathIndex, c.pathIndex) << c.action;
        EXPECT_FLOAT_EQ(i->x, c.x) << c.action;
    }
}

TEST_F(InstancePath, StopReportsTheEndOnce) {
    CInstance* i = Make(0, 0);
    i->StartPath(0, 100, 1, 0, true, 0);
    EXPECT_TRUE(i->AdvancePath());
    EXPECT_FALSE(i->AdvancePath());
}

TEST_F(InstancePath, DirectionFollowsThePathWhileSpeedEndsAtZero) {
    CInstance* i = Make(0, 0);
    i->StartPath(1, 10, 1, 0, true, 0);
    i->AdvancePath();
    EXPECT_FLOAT_EQ(i->y, 10);
    EXPECT_EQ(i->direction, 270);
    EXPECT_EQ(i->speed, 0);
    EXPECT_EQ(i->hspeed, 0);
    EXPECT_EQ(i->vspeed, 0);
}

TEST_F(InstancePath, StartRejectsMissingEmptyAndNegativeScale) {
    CInstance* i = Make(0, 0);
    for (int32_t path : {2, 9}) {
        i->StartPath(path, 1, 1, 0, true, 0);
        EXPECT_EQ(i->pathState->pathIndex, -1) << path;
    }
    i->StartPath(0, 1, -1, 0, true, 0);
    EXPECT_EQ(i->pathState->pathIndex, -1);
    i->StartPath(0, -5, 1, 0, true, 0);  // negative speed starts at the end
    EXPECT_EQ(i->pathState->position, 1);
}

TEST_F(InstancePath, RelativeStartMovesToThePathAndOrientationRotates) {
    CInstance* i = Make(40, 40);
    i->StartPath(0, 50, 2, 90, false, 0);
    EXPECT_EQ(i->x, 0);  // placed on the path's first point
    EXPECT_EQ(i->y, 0);
    i->AdvancePath();    // 50 / (2 x 100) of the way, rotated by 90 and scaled by 2
    EXPECT_NEAR(i->x, 0, 1e-4);
    EXPECT_NEAR(i->y, -50, 1e-4);
}

TEST_F(InstancePath, PositionSettersClamp) {
    CInstance* i = Make(0, 0);
    i->SetPathPosition(1.5f);
    i->SetPathPositionPrevious(-2);
    EXPECT_EQ(i->pathState->position, 1);
    EXPECT_EQ(i->pathState->positionPrevious, 0);
}

TEST_F(InstancePath, CopyContinuesOnTheSamePlacement) {
    CInstance* a = Make(30, 30);
    a->StartPath(0, 25, 1, 0, true, 0);
    a->AdvancePath();
    CInstance* b = Make(0, 0);
    b->CopyFrom(a, false);
    a->AdvancePath();
    b->AdvancePath();
    EXPECT_EQ(b->x, a->x);
    EXPECT_EQ(b->y, a->y);
    EXPECT_FLOAT_EQ(b->x, 80);
}
}  // namespace
}  // namespace VH_UNITY_ID
