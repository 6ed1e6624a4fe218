// The bottom edge of the lowest views (1600 x 780, and 21:9 windows, which widen the view but keep it
// 780 high): the molasses bottle, the fries bags' stack and the griddle of grill levels 0 and 1 end
// inside it, the lamps of levels 1 and 2 that tell the rolls' state are drawn where it shows them, and
// so are the level-2 grill's bed and its three flaps.
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/drawn_box.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ViewBottom : public KitchenTest {
protected:
    // The kitchen of day 3 with the bottle, the fries station and a grill of `level`, in a window `width` wide and 780
    // rows high for its layout; the view's bottom edge in the room.
    double StartAt(int width, double level) {
        Restart();
        K().NullDevice(true);
        K().Window(width / 4, 195);
        K().Boot();
        K().SetGlobal("day", 3);
        K().SetGlobal("up_debs", 0);
        K().SetGlobal("up_fries", 0);
        K().SetGlobal("up_heater", level);
        K().Start();
        K().Step();
        const double camera = K().CallReal("view_get_camera", {0});
        return K().CallReal("camera_get_view_y", {camera}) + K().CallReal("camera_get_view_height", {camera});
    }
};

TEST_F(ViewBottom, TheBottleTheGriddleAndItsLampsEndInsideA780HighView) {
    for (const int width : {1600, 1820}) {
        for (const double level : {0.0, 1.0}) {
            SCOPED_TRACE(std::to_string(width) + " wide, grill level " + std::to_string(int(level)));
            const double bottom = StartAt(width, level);
            ASSERT_EQ(bottom, 780);

            CInstance* bottle = One(asset::obj_debs);
            CInstance* heater = One(asset::obj_heater);
            ASSERT_TRUE(bottle && heater);
            EXPECT_LE(DrawnBox(K(), asset::spr_debs, K().Var(bottle, "x"), K().Var(bottle, "y")).bottom, bottom);
            EXPECT_LE(DrawnBox(K(), K().Var(heater, "sprite_index"), K().Var(heater, "x"), K().Var(heater, "y")).bottom,
                      bottom);
            // The fries bags' stack, drawn at its point (xx, yy) at rest.
            CInstance* bags = One(asset::obj_fries_3bags);
            ASSERT_TRUE(bags);
            EXPECT_LE(DrawnBox(K(), asset::spr_bag_stack, K().Var(bags, "xx"), K().Var(bags, "yy")).bottom, bottom);
            if (level != 1) continue;
            // Every lamp lit, as three rolls on their places light them.
            for (int k = 1; k <= 3; ++k) K().SetVar(heater, ("light" + std::to_string(k)).c_str(), 1);
            K().ClearRecord();
            K().RecordDraws(true);
            K().Step();
            K().RecordDraws(false);
            const auto lamps = K().Lines("draw draw_sprite " + std::to_string(asset::spr_grill_lamps_1) + " ");
            EXPECT_EQ(lamps.size(), 3u);
            for (const std::string& line : lamps) {
                const RecordLine l = ParseRecordLine(line);
                ASSERT_EQ(l.args.size(), 5u) << line;  // the built-in's name, then sprite, frame, x, y
                EXPECT_LE(DrawnBox(K(), asset::spr_grill_lamps_1, l.args[3], l.args[4]).bottom, bottom) << line;
            }
        }
    }
}

TEST_F(ViewBottom, TheLevelTwoGrillItsFlapsAndItsLampsEndInsideA780HighView) {
    for (const int width : {1600, 1820}) {
        SCOPED_TRACE(std::to_string(width) + " wide");
        const double bottom = StartAt(width, 2);
        ASSERT_EQ(bottom, 780);
        CInstance* heater = One(asset::obj_heater);
        ASSERT_TRUE(heater);
        // Every place heating, as three rolls laid on it light them.
        for (int k = 1; k <= 3; ++k) K().SetVar(heater, ("light" + std::to_string(k)).c_str(), 1);
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        // The first flap is the grill's own picture (draw_self); the others, the bed and the lamps are
        // drawn by index. Each record line: the built-in's name, then sprite, frame, x, y.
        EXPECT_LE(DrawnBox(K(), asset::spr_grill_2_flaps, K().Var(heater, "x"), K().Var(heater, "y")).bottom, bottom);
        const std::vector<std::pair<std::string, size_t>> drawn = {
            {"draw draw_sprite " + std::to_string(asset::spr_grill_back_2) + " ", 1},
            {"draw draw_sprite_ext " + std::to_string(asset::spr_grill_2_flaps) + " ", 2},
            {"draw draw_sprite " + std::to_string(asset::spr_grill_lamp_2) + " ", 3}};
        for (const auto& [prefix, count] : drawn) {
            const auto lines = K().Lines(prefix);
            EXPECT_EQ(lines.size(), count) << prefix;
            for (const std::string& line : lines) {
                const RecordLine l = ParseRecordLine(line);
                ASSERT_GE(l.args.size(), 5u) << line;
                EXPECT_LE(DrawnBox(K(), l.args[1], l.args[3], l.args[4]).bottom, bottom) << line;
            }
        }
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
