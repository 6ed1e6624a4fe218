// The day's coin counter in the kitchen: its plate and digits by the total, the dessert icon beside
// it, and its pops and flips, with gathered coins arriving as they do and the frame loop running.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/values.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class CoinCounter : public KitchenTest {
protected:
    CInstance* Kitchen(double coins, double dessert = -1) {
        K().NullDevice(true);
        K().Boot();
        K().SetGlobal("coins", coins);
        K().SetGlobal("up_basbousa", dessert);
        K().SetGlobal("lang", 1);
        K().Start();
        return One(asset::obj_coin_icon);
    }
    // A coin of this worth gathered at the counter's place: it arrives in the next step, adds to the
    // takings and runs the counter's user event 0.
    void Arrive(CInstance* counter, double value) {
        CInstance* coin = ThrownCoin(K().Var(counter, "x"), K().Var(counter, "y"), 100);
        ASSERT_NE(coin, nullptr);
        K().SetVar(coin, "mode", 2);
        K().SetVar(coin, "sprite_index", value == 10  ? asset::spr_coin_gold
                                         : value == 5 ? asset::spr_coin_bronze
                                                      : asset::spr_coin_silver);
        K().Call("event_user", {0}, coin);
        K().Step();
        ASSERT_FALSE(Alive(coin)) << "arrived";
    }
    // The plate's drawn width in the next frame.
    double PlateWidth() {
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        for (const std::string& l : K().Lines("draw draw_sprite_part " + std::to_string(asset::spr_coin_counter_plate) + " ")) {
            const RecordLine r = ParseRecordLine(l.substr(0, l.find(" draw ")) + " x" + l.substr(l.find("part ") + 4));
            return r.args[4];
        }
        return -1;
    }
};

TEST_F(CoinCounter, PlateAndDigitsFollowTheTotal) {
    CInstance* counter = Kitchen(0);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(K().Global("coins_today"), 0) << "the day's takings start at 0";
    struct Case {
        double total, plate;
        bool wide;  // the closer digits of five-digit totals
    };
    double narrow = -1;
    for (const Case& c : {Case{9, 76, false}, Case{10, 104, false}, Case{100, 130, false}, Case{1000, 157, false},
                          Case{9999, 157, false}, Case{10000, 167, true}}) {
        K().SetGlobal("coins", c.total);
        K().SetGlobal("coins_today", 0);
        K().Call("event_user", {0}, counter);
        for (int n = 0; n < 25; ++n) K().Step();  // the pop settles
        EXPECT_EQ(PlateWidth(), c.plate) << c.total;
        EXPECT_EQ(K().Var(counter, "size"), 164 - c.plate);
        const double font = K().Var(counter, "font");
        if (!c.wide && narrow < 0) narrow = font;
        if (c.wide) {
            EXPECT_NE(font, narrow) << "separation -7";
        } else {
            EXPECT_EQ(font, narrow) << "one font of separation -4, kept";
        }
    }
}

TEST_F(CoinCounter, TheDessertIconKeepsItsPlaceLeftOfThePlate) {
    CInstance* counter = Kitchen(4, 0);
    CInstance* icon = One(asset::obj_basbousa_icon);
    ASSERT_TRUE(counter && icon);
    const double x = K().Var(counter, "x");
    EXPECT_EQ(K().Var(icon, "x"), x - 224 + 88);
    Arrive(counter, 5);
    EXPECT_EQ(K().Var(icon, "x"), x - 224 + 88) << "9 is still one digit";
    Arrive(counter, 1);
    EXPECT_EQ(K().Var(icon, "x"), x - 224 + 60) << "28 further left at 10";
}

TEST_F(CoinCounter, AStreamOfCoinsKeepsTheCoinStillThenItFlips) {
    CInstance* counter = Kitchen(100);
    K().Step(100);
    for (int n = 0; n < 10; ++n) {
        Arrive(counter, 1);
        EXPECT_NEAR(K().Var(counter, "image_xscale"), 1.39, 0.011) << "popped";
        K().Step(4);
        EXPECT_EQ(K().Var(counter, "image_index"), 0);
        EXPECT_EQ(K().Var(counter, "image_speed"), 0);
    }
    EXPECT_EQ(K().Global("coins_today"), 10);
    K().Step(17);
    EXPECT_EQ(K().Var(counter, "image_speed"), 0) << "not yet";
    K().Step();
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_speed"), 0.15)) << "the flip 22 steps after the last pop";
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_xscale"), 1)) << "the pop settled in 20 steps";

    // In the day's last seconds a pop plans no flip.
    CInstance* clock = One(asset::obj_oclock);
    K().SetVar(clock, "minutes", 0);
    K().SetVar(clock, "seconds", 4);
    game::SetAlarm(counter, 0, -1);
    Arrive(counter, 1);
    EXPECT_EQ(game::Alarm(counter, 0), -1);
}

}  // namespace
}  // namespace VH_UNITY_ID
