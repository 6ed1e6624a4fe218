// Customers stand behind the counter: in the running kitchen each one's body is drawn down past the
// counter's top edge and the counter is drawn after it, over his lower part; and his press area is
// the box of what a player sees of him, for every look.
#include <algorithm>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/drawn_box.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class CustomerCounter : public KitchenTest {
protected:
    // A kitchen with five places whose customers come as fast as the spawner sends them.
    void Open() {
        K().Window(320, 156);
        K().Boot();
        K().Call("texturegroup_load", {"tg_zbon"});
        for (int n = 0; n < 600 && K().CallReal("texturegroup_get_status", {"tg_zbon"}) < 2; ++n) K().Step();
        ASSERT_GE(K().CallReal("texturegroup_get_status", {"tg_zbon"}), 2);
        K().SetGlobal("day", 2);
        K().SetGlobal("up_wasa3", 2);
        K().SetGlobal("upgrades", 200);
        K().Start();
    }
    Box Drawn(double sprite, double x, double y, double xs = 1, double ys = 1) {
        return DrawnBox(K(), sprite, x, y, xs, ys);
    }
    double Sprite(const std::string& name) { return K().CallReal("asset_get_index", {name.c_str()}); }
};

TEST_F(CustomerCounter, EachCustomerIsDrawnDownBehindTheCounterWhichIsDrawnOverHim) {
    Open();
    for (int n = 0; n < 3000 && K().Instances(asset::obj_zbon).size() < 5; ++n) K().Step();
    const std::vector<CInstance*> customers = K().Instances(asset::obj_zbon);
    ASSERT_EQ(customers.size(), 5u) << "the counter did not fill";
    K().ClearRecord();
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    const std::vector<std::string> draws = K().Lines(" draw ");
    // The counter: its sprite drawn at the table's point, its top edge where its picture starts.
    size_t counterAt = draws.size();
    double counterTop = 0;
    for (size_t i = 0; i < draws.size(); ++i) {
        // args[0] stands for the built-in's name: the call's own arguments follow it.
        const RecordLine l = ParseRecordLine(draws[i]);
        if (draws[i].find(" draw_sprite ") != std::string::npos && l.args.size() >= 5 && l.args[1] == asset::spr_counter) {
            counterAt = i;
            counterTop = Drawn(asset::spr_counter, l.args[3], l.args[4]).top;
        }
    }
    ASSERT_LT(counterAt, draws.size()) << "the counter was not drawn";
    EXPECT_EQ(counterTop, 520);
    for (CInstance* c : customers) {
        const double body = K().Var(c, "body"), x = K().Var(c, "x");
        bool drawn = false;
        for (size_t i = 0; i < draws.size(); ++i) {
            const RecordLine l = ParseRecordLine(draws[i]);
            if (draws[i].find(" draw_sprite_ext ") == std::string::npos || l.args.size() < 7 || l.args[1] != body ||
                l.args[3] != x)
                continue;
            drawn = true;
            EXPECT_GT(Drawn(body, l.args[3], l.args[4], l.args[5], l.args[6]).bottom, counterTop + 40)
                << "look " << K().Var(c, "zbon_id") << " ends above the counter's top edge";
            EXPECT_LT(i, counterAt) << "look " << K().Var(c, "zbon_id") << " is drawn over the counter";
        }
        EXPECT_TRUE(drawn) << "look " << K().Var(c, "zbon_id") << " was not drawn";
    }
}

// Every look, calm to angry and blinking, at the counter (and breathing in as deep as he can) and at
// the walk's 70 % size: what shows of him above the counter lies inside his press area, which is no
// more than one step of its mask's scale larger on any side; walking, his body passes behind the
// counter too.
TEST_F(CustomerCounter, ThePressAreaIsTheBoxOfWhatShowsOfEveryLook) {
    Open();
    for (int n = 0; n < 3000 && K().Instances(asset::obj_zbon).empty(); ++n) K().Step();
    ASSERT_FALSE(K().Instances(asset::obj_zbon).empty());
    CInstance* customer = K().Instances(asset::obj_zbon)[0];
    const double x = K().Var(customer, "x"), y = K().Var(customer, "y");
    const Box press = InstanceBox(K(), customer);
    const double counterTop = 520, deepestBreath = -8, xStep = K().Var(customer, "image_xscale"),
                 yStep = K().Var(customer, "image_yscale");
    Box all;
    for (int look = 1; look <= 37; ++look) {
        const std::string n = std::to_string(look);
        const double body = Sprite("spr_zbon_body_" + n), head = Sprite("spr_zbon_head_" + n),
                     eyes = Sprite("spr_zbon_eyes_" + n);
        Box shown = Drawn(body, x, y + deepestBreath);
        EXPECT_GT(shown.bottom, counterTop) << "look " << look;
        shown.bottom = std::min(shown.bottom, counterTop);
        for (const double part : {head, eyes}) shown.Add(Drawn(part, x, y - 4.5 + deepestBreath / 2));
        EXPECT_TRUE(shown.left >= press.left && shown.right <= press.right && shown.top >= press.top &&
                    shown.bottom <= press.bottom)
            << "look " << look << " shows " << shown.left << ", " << shown.top << " - " << shown.right << ", "
            << shown.bottom << " outside the press area " << press.left << ", " << press.top << " - " << press.right
            << ", " << press.bottom;
        all.Add(shown);
        // Walking in at 0.7 from the street's y (15 above the counter customer's), at the bob's top.
        EXPECT_GT(Drawn(body, x, y - 15, 0.7, 0.7).bottom, counterTop) << "look " << look << " walking";
    }
    EXPECT_LT(all.left - press.left, xStep);
    EXPECT_LT(press.right - all.right, xStep);
    EXPECT_LT(all.top - press.top, yStep);
    EXPECT_LT(press.bottom - all.bottom, yStep);
}

}  // namespace
}  // namespace VH_UNITY_ID
