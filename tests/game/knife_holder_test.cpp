// The knife holder as a player meets it: the resting knife is drawn every frame while no knife is
// out, at knife levels 0 and 1, and a press on the knife's blade, 25 px right of the holder's point,
// takes it.
#include <algorithm>
#include <string>

#include "content/asset_indices.h"
#include "game/base/game_code.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class KnifeHolder : public KitchenTest, public ::testing::WithParamInterface<int> {};

TEST_P(KnifeHolder, ShowsTheRestingKnifeEveryFrameAndAPressOnItTakesIt) {
    const int level = GetParam();
    K().NullDevice(true);
    K().Window(320, 156);
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("up_knife", level);
    K().Start();
    for (CInstance* spawner : K().Instances(asset::obj_zbayen))
        for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    CInstance* holder = One(asset::obj_knife_click);
    ASSERT_NE(holder, nullptr);
    const double x = K().Var(holder, "x"), y = K().Var(holder, "y");
    const int rest = level == 0 ? asset::spr_knife_rest_0 : asset::spr_knife_rest_1;
    const std::string drawn = " draw draw_sprite " + std::to_string(rest) + " 0 208 628";
    K().RecordDraws(true);
    const int from = K().Steps();
    K().Step(10);
    for (int step = from + 1; step <= from + 10; ++step)
        EXPECT_EQ(std::count(K().Record().begin(), K().Record().end(), std::to_string(step) + drawn), 1) << "frame " << step;
    K().RecordDraws(false);

    K().Press(0, x + 25, y);
    K().Step();
    EXPECT_EQ(K().Lines(" create obj_knife ").size(), 1u);
    ASSERT_EQ(K().Instances(asset::obj_knife).size(), 1u);
    EXPECT_EQ(K().Var(K().Instances(asset::obj_knife)[0], "mo_i"), 0);
    K().Release(0);
}

INSTANTIATE_TEST_SUITE_P(Levels, KnifeHolder, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace VH_UNITY_ID
