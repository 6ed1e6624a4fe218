// The spawner's picture and the moving sunshine lie behind the play: every customer, his balloon and
// every item a player carries is drawn in front of both, at each counter expansion level; and the
// spawner's awning shows whole at every window shape.
#include <string>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/drawn_box.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class KitchenBackdrop : public KitchenTest, public ::testing::WithParamInterface<int> {};

TEST_P(KitchenBackdrop, TheSpawnerAndTheSunshineHideNoCustomerBalloonOrHeldItem) {
    K().NullDevice(true);
    K().Window(320, 156);
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("up_wasa3", GetParam());
    K().SetGlobal("upgrades", 200);  // a newcomer every step
    K().Start();
    for (int n = 0; n < 2000 && K().Instances(asset::obj_order).size() < 2; ++n) K().Step();
    ASSERT_GE(K().Instances(asset::obj_order).size(), 2u) << "no customers came";
    double nearest = 1e9;  // the nearest depth of the backdrop pictures still shown
    for (int object : {asset::obj_zbayen, asset::obj_sunshine})
        for (CInstance* i : K().Instances(object))
            if (K().Var(i, "visible") > 0.5) nearest = std::min(nearest, K().Var(i, "depth"));
    // Items in the hand are made at depths below 0, in front of everything here.
    EXPECT_GT(nearest, 0);
    for (int object : {asset::obj_zbon, asset::obj_order})
        for (CInstance* i : K().Instances(object))
            EXPECT_LT(K().Var(i, "depth"), nearest) << "object " << object << " at depth " << K().Var(i, "depth");
}

// The awning over the street side, from 4:3 to 21:9 windows (the view grows taller or wider than the
// room with them), at the levels that show it: its rail and stripes lie inside the view.
TEST_P(KitchenBackdrop, TheAwningLiesWholeInsideTheViewAtEveryWindowShape) {
    if (GetParam() == 2) GTEST_SKIP() << "five places hide the awning";
    struct Shape {
        int width, height;
    };
    for (const Shape s : {Shape{1024, 768}, Shape{1280, 720}, Shape{1600, 780}, Shape{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Restart();
        K().NullDevice(true);
        K().Window(s.width, s.height);
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("up_wasa3", GetParam());
        K().Start();
        K().Step();
        CInstance* spawner = One(asset::obj_zbayen);
        ASSERT_NE(spawner, nullptr);
        ASSERT_GT(K().Var(spawner, "visible"), 0.5);
        const Box awning = DrawnBox(K(), K().Var(spawner, "sprite_index"), K().Var(spawner, "x"), K().Var(spawner, "y"));
        const double camera = K().CallReal("view_get_camera", {0});
        const double left = K().CallReal("camera_get_view_x", {camera}), top = K().CallReal("camera_get_view_y", {camera});
        EXPECT_GE(awning.top, top);
        EXPECT_GE(awning.left, left);
        EXPECT_LE(awning.right, left + K().CallReal("camera_get_view_width", {camera}));
        EXPECT_LE(awning.bottom, top + K().CallReal("camera_get_view_height", {camera}));
    }
}

INSTANTIATE_TEST_SUITE_P(Expansions, KitchenBackdrop, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace VH_UNITY_ID
