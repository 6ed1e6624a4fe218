// The shop's way out and its coin balance: the back button fitted to the screen, left by a press or
// Escape through the input path, and the coin counter it places, measured, turned and pulsed as the
// buying code pulses it (its user event through the call gate), with the frame loop running.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/values.h"
#include "runner/core/instance.h"
#include "tests/game/shop_visit_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kBackX = 1530, kBackY = 60;  // the button's place in the room

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ShopBack : public ShopVisit {
protected:
    void Visit(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        Enter(globals);
        back = One(asset::obj_shop_back);
        counter = One(asset::obj_shop_coin_icon);
    }
    std::vector<RecordLine> Sounds(int step, int sound) { return From(step, " sound " + std::to_string(sound) + " "); }
    // The coin counter's bar width and the number's x in the next frame.
    std::pair<double, double> Bar() {
        const int step = DrawFrame();
        std::pair<double, double> out{-1, -1};
        for (const std::vector<double>& a : Drawn(step, "draw_sprite_part"))
            if (a[0] == asset::spr_counter_bar && std::abs(a[6] + a[4] - K().Var(counter, "x")) < 1e-3) out.first = a[4];
        for (const std::vector<double>& a : Drawn(step, "draw_text"))
            if (a.size() == 3 && a[1] == K().Var(counter, "y") + 17 && a[0] > K().Var(counter, "x") - 40) out.second = a[0];
        return out;
    }
    CInstance* back = nullptr;
    CInstance* counter = nullptr;
};

TEST_F(ShopBack, FitsWideAndTallScreensAndPlacesTheCounterBesideIt) {
    struct Case {
        double width, height, platform, dx, dy;
    };
    for (const Case& c : {Case{1600, 780, 0, 0, 0}, Case{1601, 780, 0, -17, 0}, Case{2000, 780, 0, 240 - 18, 0},
                          Case{2000, 780, 1, 240, 0}, Case{1600, 780, 2, -35, 0}, Case{2000, 780, 2, 240 - 35, 0},
                          Case{1600, 781, 0, 0, 0}, Case{1600, 880, 0, 0, -50}, Case{1600, 880, 2, 0, -50}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " platform " + std::to_string(c.platform));
        // The notch edges are the screen fit's on platform 2 only.
        Visit({{"width", c.width}, {"height", c.height}, {"thisisos", c.platform}, {"xx1", 0}, {"xx2", c.width}, {"notch", 0}});
        ASSERT_TRUE(back && counter);
        EXPECT_EQ(K().Var(back, "x"), kBackX + c.dx);
        EXPECT_EQ(K().Var(back, "y"), kBackY + c.dy);
        EXPECT_EQ(K().Var(back, "pressed"), 0);
        EXPECT_EQ(K().Var(counter, "x"), K().Var(back, "x") - 74);
        EXPECT_EQ(K().Var(counter, "y"), K().Var(back, "y") - 1);
        EXPECT_EQ(K().Var(counter, "depth"), K().Var(back, "depth"));
        Restart();
    }
}

// A press or Escape: clicks at once and 6 steps later, the leave 10 steps after the press; a second
// press while it runs, or once the fade exists, does nothing.
TEST_F(ShopBack, PressOrEscapeLeavesForTheBoardTenStepsLater) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "press");
        Visit({{"vol1", 0.5}});
        ASSERT_TRUE(back);
        K().Step(20);
        const int t = K().Steps() + 1;
        if (escape) {
            K().Key(27);
            K().Step();
        } else {
            K().Press(0, kBackX, kBackY);
            K().Step();
            K().Release(0);
        }
        EXPECT_EQ(K().Var(back, "pressed"), 1);
        EXPECT_EQ(K().Var(back, "image_xscale"), 0.75f);
        const std::vector<RecordLine> press = Sounds(t, asset::snd_click_press);
        ASSERT_EQ(press.size(), 1u);
        EXPECT_EQ(press[0].step, t);
        EXPECT_EQ(press[0].args[3], 0.5) << "gain vol1";
        K().Step(2);
        K().Key(27);  // again, while it grows back
        K().Step();
        K().Step(6);
        EXPECT_TRUE(From(t, "create obj_fade_in").empty()) << "not before the tenth step";
        K().Step();
        const std::vector<RecordLine> fade = From(t, "create obj_fade_in");
        ASSERT_EQ(fade.size(), 1u);
        EXPECT_EQ(fade[0].step, t + 10);
        EXPECT_EQ(K().Global("loading_to"), 3);
        const std::vector<RecordLine> release = Sounds(t, asset::snd_click_release);
        ASSERT_EQ(release.size(), 1u);
        EXPECT_EQ(release[0].step, t + 6);
        const std::vector<RecordLine> loop = From(t, " gain " + std::to_string(asset::snd_shop_loop) + " 0 500");
        ASSERT_EQ(loop.size(), 1u);
        EXPECT_EQ(loop[0].step, t + 10);
        EXPECT_NEAR(K().Var(back, "image_xscale"), 1, 1e-5);
        K().Press(0, kBackX, kBackY);  // after the leave
        K().Step();
        K().Release(0);
        EXPECT_EQ(Sounds(t, asset::snd_click_press).size(), 1u) << "one click for one leave";
        EXPECT_EQ(From(t, "create obj_fade_in").size(), 1u);
        EXPECT_TRUE(From(t, " save ").empty()) << "no save was pending";
        EXPECT_TRUE(K().Until("room " + std::to_string(asset::room_board), 600));
        Restart();
    }
}

// The leave saves at once what the shop would have saved a little later, and fades the card's voice.
TEST_F(ShopBack, TheLeaveDoesAPendingSaveAtOnceAndSilencesTheCard) {
    Visit();
    ASSERT_TRUE(back);
    CInstance* shop = One(asset::obj_shop);
    CInstance* card = OpenCard(0);
    ASSERT_TRUE(shop && card);
    const double read = K().Var(card, "snd_read");
    ASSERT_GE(read, 0) << "the cola's English read-out";
    game::SetAlarm(shop, 2, 30);
    const int t = K().Steps() + 1;
    K().Key(27);
    K().Step(11);
    const std::vector<RecordLine> saves = From(t, " save ");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].step, t + 10) << "in the step of the leave";
    EXPECT_EQ(game::Alarm(shop, 2), -1);
    const std::vector<RecordLine> voice = From(t, " gain " + std::to_string(int(read)) + " 0 250");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].step, t + 10);
    K().Step(30);
    EXPECT_EQ(From(t, " save ").size(), 1u) << "the delayed save does not come again";
}

// A dessert refill bought the step before Escape is paid once and delivered: the stock the board
// and the save see holds it, though its "+" never reached the counter.
TEST_F(ShopBack, ARefillStillFlyingWhenTheShopIsLeftIsDelivered) {
    Visit({{"coins", 100}, {"up_basbousa", 0}, {"basbousas", 3}, {"upgrades", 3}});
    ASSERT_TRUE(back);
    CInstance* card = OpenCard(16);
    ASSERT_NE(card, nullptr);
    const double price = K().Var(card, "price");
    K().Press(0, 884, 410);
    K().Step();
    K().Release(0);
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_shop_basbousa_add).size(), 1u) << "the refill is on its way";
    EXPECT_EQ(K().Global("coins"), 100 - price);
    K().Key(27);
    ASSERT_TRUE(K().Until("room " + std::to_string(asset::room_board), 600));
    EXPECT_EQ(K().Global("basbousas"), 4);
    EXPECT_EQ(K().Global("coins"), 100 - price) << "charged once";
    EXPECT_NE(Read(SaveFile()).find("\nbasbousas=4\n"), std::string::npos) << Read(SaveFile());
}

TEST_F(ShopBack, TheCounterMeasuresTheBalanceAtCreationAndAtEachPulse) {
    Visit({{"coins", 9}});
    ASSERT_TRUE(counter);
    struct Case {
        double coins, size;
        bool close;  // separation -7
    };
    double apart = -1;
    for (const Case& c : {Case{9, 88, false}, Case{0, 88, false}, Case{10, 60, false}, Case{999, 34, false},
                          Case{9999, 7, false}, Case{10000, -3, true}}) {
        SCOPED_TRACE(c.coins);
        K().SetGlobal("coins", c.coins);
        if (c.coins != 9) K().Call("event_user", {0}, counter);
        K().Step(25);  // the pulse relaxed
        EXPECT_EQ(K().Var(counter, "size"), c.size);
        const double font = K().Var(counter, "font");
        if (apart < 0) apart = font;
        EXPECT_EQ(font == apart, !c.close) << "one shared font per separation";
        const auto [bar, number] = Bar();
        EXPECT_EQ(bar, 164 - c.size);
        EXPECT_EQ(number, K().Var(counter, "x") - 21);
    }
    // Pulsing makes no font: the one of its separation is shared.
    const std::string before = K().Mem();
    for (int n = 0; n < 20; ++n) K().Call("event_user", {0}, counter);
    const std::string after = K().Mem();
    EXPECT_EQ(before.substr(before.find(" fonts ")), after.substr(after.find(" fonts ")));
    // During the pulse the bar is 24 longer and the number 12 further left.
    const double x = K().Var(counter, "x");
    K().Call("event_user", {0}, counter);
    const auto [bar, number] = Bar();
    EXPECT_NEAR(bar, 167 + 24 - 0.02 * 60, 1e-4) << "one step relaxed";
    EXPECT_NEAR(number, x - 21 - 12 + 0.02 * 30, 1e-4);
}

TEST_F(ShopBack, TheCoinTurnsAndAPulseStopsIt) {
    Visit({{"coins", 50}});
    ASSERT_TRUE(counter);
    // Created in the entering step: 180 steps on it turns forward, for 60 steps, and rests on face 8.
    K().Step(179);
    EXPECT_EQ(K().Var(counter, "image_speed"), 0);
    K().Step();
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_speed"), 0.15));
    K().Step(59);
    EXPECT_NE(K().Var(counter, "image_speed"), 0);
    K().Step();
    EXPECT_EQ(K().Var(counter, "image_speed"), 0);
    EXPECT_EQ(K().Var(counter, "image_index"), 8);
    K().Step(180);
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_speed"), -0.15)) << "back from face 8";
    // A pulse mid-turn: face 0 at 1.4, relaxed in 20 steps, a forward turn 22 steps later.
    K().Step(10);
    K().Call("event_user", {0}, counter);
    EXPECT_EQ(K().Var(counter, "image_index"), 0);
    EXPECT_EQ(K().Var(counter, "image_speed"), 0);
    EXPECT_EQ(K().Var(counter, "image_xscale"), 1.4f);
    K().Step(19);
    EXPECT_GT(K().Var(counter, "image_xscale"), 1.001);
    K().Step();
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_xscale"), 1));
    K().Step(1);
    EXPECT_EQ(K().Var(counter, "image_speed"), 0);
    K().Step();
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_speed"), 0.15));
}

// With the dessert owned the counter makes the dessert counter, keeps it left of the bar as the
// balance grows, and squashes its picture 4 steps after each turn starts; without it, none.
TEST_F(ShopBack, TheCounterHostsTheDessertCounterWhenOwned) {
    Visit({{"coins", 9}, {"up_basbousa", 0}, {"basbousas", 3}});
    ASSERT_TRUE(counter);
    CInstance* dessert = One(asset::obj_shop_basbousa_icon);
    ASSERT_TRUE(dessert);
    const double x = K().Var(counter, "x");
    EXPECT_EQ(K().Var(dessert, "x"), x - 136);
    EXPECT_EQ(K().Var(dessert, "y"), K().Var(counter, "y"));
    EXPECT_EQ(K().Var(dessert, "depth"), K().Var(counter, "depth"));
    K().SetGlobal("coins", 10000);
    K().Call("event_user", {0}, counter);
    EXPECT_EQ(K().Var(dessert, "x"), x - 227);
    // The pulse's turn comes 22 steps later, the squash 4 after that.
    K().Step(22);
    EXPECT_TRUE(game::Eq(K().Var(counter, "image_speed"), 0.15));
    K().Step(3);
    EXPECT_EQ(K().Var(dessert, "grow"), 0);
    K().Step();
    EXPECT_EQ(K().Var(dessert, "grow"), -1);
    Restart();

    Visit({{"coins", 9}, {"up_basbousa", -1}});
    ASSERT_TRUE(counter);
    EXPECT_TRUE(K().Instances(asset::obj_shop_basbousa_icon).empty());
    K().Call("event_user", {0}, counter);
    K().Step(200);
    EXPECT_TRUE(K().Instances(asset::obj_shop_basbousa_icon).empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
