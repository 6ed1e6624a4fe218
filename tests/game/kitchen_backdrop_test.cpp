// The spawner's picture and the moving sunshine lie behind the play: every customer, his balloon and
// every item a player carries is drawn in front of both, at each counter expansion level.
#include <string>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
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

INSTANTIATE_TEST_SUITE_P(Expansions, KitchenBackdrop, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace VH_UNITY_ID
