// The kitchen room through the harness: a working day's start places every station once, its
// creation code adds the filling-box areas in order, the body makes the one spit, and the room runs.
#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class Kitchen : public KitchenTest {};

TEST_F(Kitchen, ADayStartsWithEveryStationOnceAndRunsWithoutErrors) {
    K().SetGlobal("day", 2);
    K().SetGlobal("up_debs", 0);  // the molasses bottle is bought (unbought, it leaves at once)
    K().SetGlobal("up_fries", 0);  // a new game has no fries station: its slots would leave at once
    K().SetGlobal("up_heater", 0);  // a grill not bought is gone at once
    K().SetGlobal("up_cola", 0);  // bought: a cola machine that is not removes itself at once
    K().SetGlobal("up_juice", 0);  // and the juice rack
    K().SetGlobal("up_kibbeh", 0);  // bought: a kibbeh tray that is not removes itself at once
    K().Start();
    EXPECT_EQ(K().Room(), asset::room_game);
    for (const char* name : {"obj_table", "obj_heater", "obj_oclock", "obj_pause", "obj_zbayen", "obj_kavrerma",
                             "obj_knife_click", "obj_pakets", "obj_fryer", "obj_fries_main",
                             "obj_cola_machine", "obj_juice", "obj_pyrex", "obj_man_body", "obj_bread_3", "obj_debs",
                             "obj_debs_click", "obj_sunshine", "obj_wall_left_0", "obj_wall_left_1", "obj_coin_icon",
                             "obj_metal"})
        EXPECT_EQ(K().Lines(std::string(" create ") + name + " ").size(), 1u) << name;
    // Below the top knife level the automatic knife removes itself as the kitchen opens.
    EXPECT_TRUE(K().Instances(asset::obj_knife_3).empty());
    const std::vector<std::string> boxes = K().Lines(" create obj_table_box_");
    ASSERT_EQ(boxes.size(), 4u);
    const char* where[] = {"344 590 -2", "507 590 -2", "671 590 -2", "835 590 -2"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(boxes[n].rfind("1 create obj_table_box_" + std::to_string(n + 1) + " ", 0), 0u) << boxes[n];
        EXPECT_NE(boxes[n].find(where[n]), std::string::npos) << boxes[n];
    }
    const std::vector<CInstance*> metal = K().Instances(asset::obj_metal);
    const std::vector<CInstance*> body = K().Instances(asset::obj_man_body);
    ASSERT_EQ(metal.size(), 1u);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(K().Var(metal[0], "image_angle"), 90);
    EXPECT_EQ(K().Var(metal[0], "depth"), 255);
    EXPECT_EQ(K().Var(metal[0], "x"), K().Var(body[0], "x"));
    EXPECT_EQ(K().Var(metal[0], "y"), K().Var(body[0], "y"));

    // The stand-ins' contracts.
    const std::vector<CInstance*> pause = K().Instances(asset::obj_pause);
    const std::vector<CInstance*> coin = K().Instances(asset::obj_coin_icon);
    ASSERT_EQ(pause.size(), 1u);
    ASSERT_EQ(coin.size(), 1u);
    EXPECT_EQ(K().Var(coin[0], "x"), K().Var(pause[0], "x") - 74);
    EXPECT_EQ(K().Var(coin[0], "y"), K().Var(pause[0], "y") - 1);
    const std::vector<CInstance*> clock = K().Instances(asset::obj_oclock);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(K().Var(clock[0], "minutes"), 2);
    EXPECT_EQ(K().Var(clock[0], "seconds"), 0);

    K().Step(600);
    EXPECT_EQ(K().Room(), asset::room_game);
    EXPECT_TRUE(K().Lines(" destroy obj_table ").empty());
}

TEST_F(Kitchen, OnlyTheWallOfTheDecorationLevelShows) {
    for (const char* b : {"layer_get_id", "layer_background_get_id", "layer_background_visible",
                          "layer_background_get_visible", "layer_get_visible"})
        SKIP_WITHOUT(b);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        K().SetGlobal("up_bg", level);
        K().Start();
        for (int n = 0; n < 3; ++n) {
            const std::string layer = "Backgrounds_" + std::to_string(n);
            const double wall = K().CallReal("layer_background_get_id", {K().Call("layer_get_id", {layer.c_str()})});
            EXPECT_EQ(K().CallReal("layer_background_get_visible", {wall}), n == level ? 1 : 0) << layer;
        }
        EXPECT_EQ(K().CallReal("layer_get_visible", {K().Call("layer_get_id", {"bg0_things"})}), level == 0 ? 1 : 0);
        Restart();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
