// The fries station on the real game: the fryer and its effects, the potato cutter with its stroke
// marks, the bag slots and stack, and the bags on their way, filled and served, all driven through the
// frame loop, the pointer devices and the call gate.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/game_code.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/variable_names.h"
#include "tests/game/drawn_box.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {


std::vector<double> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> out;
    std::string word;
    while (in >> word) out.push_back(std::atof(word.c_str()));
    return out;
}

constexpr double kFryerX = 1400, kFryerY = 577, kStationX = 760, kStationY = 432;

class Fries : public KitchenTest {
protected:
    // The kitchen on a working day at the given levels; the spawner sends nobody and the frame-rate
    // probe is left out. 320 x 156 is a fifth of the room: presses at multiples of 5 land exactly.
    void Day(double day, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        if (!K().Booted()) K().Window(320, 156);
        K().Boot();
        K().SetGlobal("day", day);
        for (const char* name : {"up_fries", "up_fryer", "up_patata", "up_cola"}) K().SetGlobal(name, 0);
        K().SetGlobal("vol1", 1);
        for (const auto& [name, value] : globals)
            if (std::string(name) != "width") K().SetGlobal(name, value);
        if (K().Global("lang") < 0) K().SetGlobal("lang", 1);
        K().Start();
        // The view's width is fitted when the kitchen starts; a wide view is set after that.
        for (const auto& [name, value] : globals)
            if (std::string(name) == "width") K().SetGlobal(name, value);
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
        HoldSpawner();
        K().Step();  // the fryer makes the cutter
    }
    void HoldSpawner() {
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    }
    double V(CInstance* i, const char* name) { return K().Var(i, name); }
    void Set(CInstance* i, const char* name, double v) { K().SetVar(i, name, v); }
    CInstance* Fryer() { return One(asset::obj_fryer); }
    CInstance* Table() { return One(asset::obj_table); }
    CInstance* Cutter() { return One(asset::obj_patata_click); }
    CInstance* Station() { return One(asset::obj_fries_main); }
    CInstance* Stack() { return One(asset::obj_fries_3bags); }
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
    }
    void UserEvent(CInstance* i, int n) { K().Call("event_user", {n}, i); }
    // Record lines of one kind ("sound 103", "create obj_circle_hint", "haptics") from step `from` on.
    std::vector<std::string> Lines(const std::string& text, int from = 0) {
        std::vector<std::string> out;
        for (const std::string& l : K().Lines(" " + text))
            if (std::atoi(l.c_str()) >= from) {
                // "sound 10" must not match "sound 103".
                const size_t at = l.find(" " + text);
                const char next = at + 1 + text.size() < l.size() ? l[at + 1 + text.size()] : ' ';
                if (next == ' ') out.push_back(l);
            }
        return out;
    }
    // Runs until the fryer's last tick; the number of steps taken. The basket jumps to -26 in that
    // tick and sinks its first pixel in the Step of the same frame.
    int RunToEnd(CInstance* fryer, int limit = 1200) {
        int n = 0;
        while (n < limit && V(fryer, "timer") != 0) {
            K().Step();
            ++n;
        }
        return n;
    }
    // A fryer whose fries wait in the basket, the basket at its waiting height.
    void Ready(CInstance* fryer) {
        UserEvent(fryer, 0);
        RunToEnd(fryer);
        K().Step(15);
    }
};

// ---- fryer

TEST_F(Fries, RunLengthFollowsTheFryerLevelAndDayOne) {
    struct Case {
        double day, level, seconds;
    };
    for (const Case c : {Case{2, 0, 15}, Case{2, 1, 10}, Case{2, 2, 5}, Case{1, 2, 12}}) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " level " + std::to_string(c.level));
        Restart();
        Day(c.day, {{"up_fryer", c.level}});
        CInstance* fryer = Fryer();
        EXPECT_EQ(V(fryer, "timer_set"), c.seconds);
        EXPECT_EQ(V(fryer, "image_index"), c.level);
        UserEvent(fryer, 0);
        EXPECT_EQ(V(fryer, "full"), 1);
        EXPECT_EQ(RunToEnd(fryer), c.seconds * 60);
    }
}

TEST_F(Fries, RunEndRaisesTheBasketMovesTheSmokeAndStopsTheFrying) {
    Day(2, {{"up_fryer", 2}});
    CInstance* fryer = Fryer();
    Set(Table(), "cap4", 80);  // no automatic emptying
    UserEvent(fryer, 0);
    K().Step(20);
    ASSERT_EQ(K().Instances(asset::obj_fryer_bubbles).size(), 1u);
    CInstance* smoke = One(asset::obj_fryer_smokes);
    ASSERT_NE(smoke, nullptr);
    const double smokeY = V(smoke, "y");
    const int from = K().Steps();
    RunToEnd(fryer);
    const int end = K().Steps();
    EXPECT_EQ(V(fryer, "yy"), -25);
    EXPECT_EQ(V(smoke, "y"), smokeY - 10);
    EXPECT_EQ(V(fryer, "light"), 3);
    EXPECT_TRUE(K().Instances(asset::obj_fryer_bubbles).empty());
    const auto endSound = Lines("sound " + std::to_string(asset::snd_fry_end), from);
    ASSERT_EQ(endSound.size(), 1u);
    EXPECT_EQ(std::atoi(endSound[0].c_str()), end);
    EXPECT_EQ(Lines("stop " + std::to_string(asset::snd_fryer), from).size(), 1u);
    // The content comes to rest at 6 within 3 steps of the last tick; the basket sinks to -10 in 16.
    int rest = 0;
    while (V(fryer, "full") != 6 && rest < 10) {
        K().Step();
        ++rest;
    }
    EXPECT_LE(rest, 3);
    K().Step(15 - rest);
    EXPECT_EQ(V(fryer, "yy"), -10);
    K().Step(30);
    EXPECT_EQ(V(fryer, "yy"), -10);
}

TEST_F(Fries, CounterShowsTheSecondsAndHidesAfterEachTick) {
    Day(2);
    CInstance* fryer = Fryer();
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    // The fryer's digits stand at its x (a one-digit count 2 further right); the coin counter writes too.
    const auto fryerTexts = [&] {
        std::vector<std::string> out;
        for (const std::string& l : Lines("draw draw_text"))
            if (const double x = Fields(l)[3]; x == kFryerX || x == kFryerX + 2) out.push_back(l);
        return out;
    };
    auto texts = fryerTexts();
    ASSERT_EQ(texts.size(), 1u) << "an idle fryer shows 0";
    EXPECT_EQ(Fields(texts[0]), (std::vector<double>{Fields(texts[0])[0], 0, 0, kFryerX + 2, kFryerY + 25, 0}));
    EXPECT_EQ(Lines("draw draw_set_colour 10202").size(), 1u);
    UserEvent(fryer, 0);
    K().ClearRecord();
    std::set<double> atX, atX2;
    for (int n = 0; n < 15 * 60; ++n) {
        K().ClearRecord();
        K().Step();
        const auto drawn = fryerTexts();
        const double shown = game::Alarm(fryer, 1);
        if (shown >= 54 && shown <= 60) {
            EXPECT_TRUE(drawn.empty()) << "alarm " << shown;
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << "alarm " << shown;
        const auto f = Fields(drawn[0]);
        (f[3] == kFryerX ? atX : atX2).insert(f[5]);
    }
    EXPECT_EQ(atX, (std::set<double>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(atX2, (std::set<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Fries, CounterIsGreyAtTheTopFryerLevel) {
    Day(2, {{"up_fryer", 2}});
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    EXPECT_EQ(Lines("draw draw_set_colour 4210752").size(), 1u);
    EXPECT_EQ(Lines("draw draw_set_colour 16777215").size(), 1u);
    EXPECT_TRUE(Lines("draw draw_set_colour 10202").empty());
}

TEST_F(Fries, LightFlashesIdleAndReady) {
    Day(2, {{"up_fryer", 2}});
    CInstance* fryer = Fryer();
    Set(Table(), "cap4", 80);  // no automatic emptying
    // Idle: frame 1 for 15 steps every 115.
    std::vector<int> ones;
    for (int n = 0; n < 300; ++n) {
        K().Step();
        if (V(fryer, "light") == 1) ones.push_back(K().Steps());
    }
    ASSERT_GE(ones.size(), 30u);
    EXPECT_EQ(ones[14] - ones[0], 14);
    EXPECT_EQ(ones[15] - ones[0], 115);
    // Ready: 3 and 0 every 25 steps.
    UserEvent(fryer, 0);
    RunToEnd(fryer);
    std::vector<double> light;
    for (int n = 0; n < 75; ++n) {
        light.push_back(V(fryer, "light"));
        K().Step();
    }
    EXPECT_EQ(light[0], 3);
    EXPECT_EQ(light[24], 3);
    EXPECT_EQ(light[25], 0);
    EXPECT_EQ(light[50], 3);
}

TEST_F(Fries, ClickOnReadyFriesEmptiesTheBasket) {
    Day(2, {{"up_patata", 2}, {"up_fryer", 1}});
    CInstance* fryer = Fryer();
    Ready(fryer);
    CInstance* smoke = One(asset::obj_fryer_smokes);
    ASSERT_NE(smoke, nullptr);
    Set(Table(), "cap4", 40);
    const int from = K().Steps() + 1;
    // Two devices in one step: the first empties, the second is not looked at.
    K().Press(0, kFryerX, 520);
    K().Press(1, kFryerX + 20, 520);
    K().Step();
    K().Release(0);
    K().Release(1);
    EXPECT_EQ(V(fryer, "full"), 0);
    EXPECT_EQ(V(fryer, "light"), 0);
    // Alarms set in the Begin Step count down in the same step: 60 reads 59, 3 reads 2.
    EXPECT_EQ(game::Alarm(fryer, 0), 59);
    EXPECT_EQ(game::Alarm(fryer, 5), -1);
    EXPECT_EQ(game::Alarm(smoke, 1), 59);
    EXPECT_EQ(game::Alarm(Cutter(), 1), 2);
    EXPECT_EQ(V(fryer, "image_xscale"), 1);
    ASSERT_EQ(Lines("create obj_fryer_patata", from).size(), 1u);
    CInstance* thrown = One(asset::obj_fryer_patata);
    EXPECT_EQ(V(thrown, "xstart"), kFryerX - 1);
    EXPECT_EQ(V(thrown, "ystart"), kFryerY - 77);
    EXPECT_EQ(V(thrown, "depth"), -4);
    EXPECT_EQ(Lines("haptics", from).size(), 1u);
    // The thrown potatoes play the basket sound at full gain; no click feedback at 0.75.
    for (const std::string& l : Lines("sound " + std::to_string(asset::snd_fryer_click), from))
        EXPECT_EQ(Fields(l)[5], 1) << l;
}

TEST_F(Fries, ClicksThatDoNotEmptyGetFeedbackAndHintRings) {
    Day(2, {{"up_fryer", 1}});
    CInstance* fryer = Fryer();
    CInstance* cutter = Cutter();
    // Empty fryer, nothing cut: a ring over the cutter's area centre.
    int from = K().Steps() + 1;
    Tap(kFryerX, 520);
    auto rings = Lines("create obj_circle_hint", from);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(Fields(rings[0])[4], V(cutter, "x") + V(cutter, "image_xscale") * 4);
    EXPECT_EQ(Fields(rings[0])[5], V(cutter, "y") + V(cutter, "image_yscale") * 4);
    const auto click = Lines("sound " + std::to_string(asset::snd_fryer_click), from);
    ASSERT_EQ(click.size(), 1u);
    const auto c = Fields(click[0]);
    EXPECT_DOUBLE_EQ(c[5], 0.75);
    EXPECT_GE(c[7], 0.95);
    EXPECT_LE(c[7], 1.05);
    EXPECT_EQ(Lines("stop " + std::to_string(asset::snd_fryer_click), from).size(), 1u);
    // The click's pulse, and the ring's own.
    EXPECT_EQ(Lines("haptics", from).size(), 2u);
    // The bounce: alarm 4 = 5 counts down in the click's own step.
    EXPECT_FLOAT_EQ(V(fryer, "image_xscale"), 1.05);
    K().Step(3);
    EXPECT_FLOAT_EQ(V(fryer, "image_xscale"), 1.05);
    K().Step();
    EXPECT_EQ(V(fryer, "image_xscale"), 1);
    // Ready with a full box: a ring over the box and the fries stay.
    Ready(fryer);
    Set(Table(), "cap4", 100);
    from = K().Steps() + 1;
    Tap(kFryerX, 520);
    rings = Lines("create obj_circle_hint", from);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(Fields(rings[0])[4], 815);
    EXPECT_EQ(Fields(rings[0])[5], 587);
    EXPECT_EQ(V(fryer, "full"), 6);
    EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_fryer_click), from).size(), 1u);
}

TEST_F(Fries, ClickInTheLastStepsOfARunOnlyGetsFeedback) {
    Day(2, {{"up_fryer", 2}});
    CInstance* fryer = Fryer();
    UserEvent(fryer, 0);
    // Until the content has come to rest at 6 the basket does not empty: the run ends while it still
    // bobs, so the first steps after the last second are such steps.
    while (V(fryer, "timer") != 0) K().Step();
    ASSERT_NE(V(fryer, "full"), 6) << "the run ended with the content at rest: no step to test";
    Tap(kFryerX, 520);
    EXPECT_NE(V(fryer, "full"), 0);
    EXPECT_TRUE(K().Instances(asset::obj_fryer_patata).empty());
}

TEST_F(Fries, TopFryerLevelEmptiesItselfOnlyIntoAnEmptyishBox) {
    struct Case {
        double cap4;
        bool empties;
    };
    for (const Case c : {Case{50, true}, Case{51, false}}) {
        SCOPED_TRACE(c.cap4);
        Restart();
        Day(2, {{"up_fryer", 2}});
        CInstance* fryer = Fryer();
        Set(Table(), "cap4", c.cap4);
        UserEvent(fryer, 0);
        RunToEnd(fryer);
        K().Step(15);
        ASSERT_EQ(V(fryer, "yy"), -10);
        EXPECT_EQ(game::Alarm(fryer, 5), 2);
        K().Step(2);
        EXPECT_EQ(V(fryer, "full"), c.empties ? 0 : 6);
        EXPECT_EQ(K().Instances(asset::obj_fryer_patata).size(), c.empties ? 1u : 0u);
        K().Step(60);
        EXPECT_EQ(V(fryer, "full"), c.empties ? 0 : 6) << "no retry";
    }
}

TEST_F(Fries, ClickBeforeTheAutomaticEmptyingThrowsOnce) {
    Day(2, {{"up_fryer", 2}});
    CInstance* fryer = Fryer();
    Set(Table(), "cap4", 0);
    UserEvent(fryer, 0);
    RunToEnd(fryer);
    K().Step(15);
    ASSERT_EQ(game::Alarm(fryer, 5), 2);
    Tap(kFryerX, 520);
    K().Step(5);
    EXPECT_EQ(Lines("create obj_fryer_patata").size(), 1u);
}

TEST_F(Fries, FriedPotatoesFlyIntoTheBoxAndFillIt) {
    Day(2);
    CInstance* table = Table();
    Set(table, "cap4", 46);
    CInstance* fries = K().Create(asset::obj_fryer_patata, 1000, 500, -4);
    ASSERT_NE(fries, nullptr);
    std::vector<double> ys, xs;
    while (Alive(fries)) {
        ys.push_back(V(fries, "y"));
        xs.push_back(V(fries, "x"));
        K().Step();
    }
    ASSERT_GE(ys.size(), 42u);
    EXPECT_EQ(ys[18], 329);
    EXPECT_EQ(ys[19], 329);
    EXPECT_EQ(ys[41], 582);
    EXPECT_EQ(xs[41], 1000 - 574);
    EXPECT_EQ(ys.size(), 42u) << "the Step after the 41st move fills the box";
    EXPECT_EQ(V(table, "cap4"), 100);
    const int landed = K().Steps();
    const auto batch = Lines("sound " + std::to_string(asset::snd_fries_batch));
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(std::atoi(batch[0].c_str()), landed);
    EXPECT_DOUBLE_EQ(Fields(batch[0])[5], 0.25);
    const auto box = Lines("sound " + std::to_string(asset::snd_box));
    ASSERT_EQ(box.size(), 1u);
    EXPECT_DOUBLE_EQ(Fields(box[0])[5], 0.6);
    // The box's fill highlight: its user event 0 makes a new obj_boxes when the box has code.
    Set(table, "cap4", 99);
    K().Create(asset::obj_fryer_patata, 1000, 500, -4);
    K().Step(45);
    EXPECT_EQ(V(table, "cap4"), 100);
}

TEST_F(Fries, LandingAtTheTopFriesLevelStartsTheStackOnlyWhenIdle) {
    Day(2, {{"up_fries", 2}});
    CInstance* stack = Stack();
    for (const double before : {-1.0, 25.0}) {
        game::SetAlarm(stack, 1, before);
        CInstance* fries = K().Create(asset::obj_fryer_patata, 1000, 500, -4);
        while (Alive(fries)) {
            if (before > 0) game::SetAlarm(stack, 1, before);
            K().Step();
        }
        // A running alarm is left alone (it only counted down in the landing step).
        EXPECT_EQ(game::Alarm(stack, 1), before > 0 ? before - 1 : 10) << before;
    }
}

// ---- effects

TEST_F(Fries, BubblesBoilInTheirRectangleAndAreNeverDrawnShrunkAway) {
    Day(2);
    CInstance* fryer = Fryer();
    UserEvent(fryer, 0);
    CInstance* bubbles = One(asset::obj_fryer_bubbles);
    ASSERT_NE(bubbles, nullptr);
    auto var = [&](int b, const char* suffix) { return V(bubbles, ("i" + std::to_string(b) + suffix).c_str()); };
    std::vector<double> sizes;
    for (int b = 1; b <= 14; ++b) sizes.push_back(var(b, "s"));
    K().RecordDraws(true);
    int replaced = 0;
    for (int n = 0; n < 60; ++n) {
        K().ClearRecord();
        K().Step();
        const auto drawn = Lines("draw draw_sprite_ext " + std::to_string(asset::spr_fryer_bubble));
        ASSERT_EQ(drawn.size(), 14u);
        for (const std::string& l : drawn) {
            const auto f = Fields(l);
            EXPECT_GT(f[7], 0) << l;
            EXPECT_GE(f[11], 0.85);
        }
        for (int b = 1; b <= 14; ++b) {
            const double size = var(b, "s");
            if (size > sizes[b - 1]) {
                // Placed anew in this Step: a Step-sized bubble at a whole-pixel point of the rectangle.
                ++replaced;
                EXPECT_GE(size, 0.2);
                EXPECT_LE(size, 0.4);
                const double x = var(b, "x"), y = var(b, "y");
                EXPECT_GE(x, kFryerX - 55);
                EXPECT_LE(x, kFryerX + 50);
                EXPECT_GE(y, kFryerY - 105);
                EXPECT_LE(y, kFryerY - 35);
                EXPECT_EQ(x, std::floor(x));
                EXPECT_EQ(y, std::floor(y));
            }
            sizes[b - 1] = size;
        }
    }
    EXPECT_GT(replaced, 14);
}

TEST_F(Fries, SlowDeviceGetsNoBubblesOrSmoke) {
    Day(2);
    K().SetGlobal("lag", 1);
    UserEvent(Fryer(), 0);
    K().Step(20);
    EXPECT_TRUE(K().Instances(asset::obj_fryer_bubbles).empty());
    EXPECT_TRUE(K().Instances(asset::obj_fryer_smokes).empty());
}

TEST_F(Fries, SmokePuffsPeakAtNineTenthsAndCycleIn36Steps) {
    Day(2);
    CInstance* fryer = Fryer();
    UserEvent(fryer, 0);
    K().Step(12);
    CInstance* smoke = One(asset::obj_fryer_smokes);
    ASSERT_NE(smoke, nullptr);
    // Puff 1 is placed again (lower) once per cycle; between two placings its alpha peaks at 0.9.
    std::vector<int> placed;
    std::vector<double> peaks(1, 0);
    double lastY = V(smoke, "i1y"), lastS = V(smoke, "i3s");
    for (int n = 0; n < 120; ++n) {
        K().Step();
        peaks.back() = std::max(peaks.back(), V(smoke, "i1a"));
        if (V(smoke, "i1y") > lastY) {
            placed.push_back(n);
            peaks.push_back(0);
        }
        lastY = V(smoke, "i1y");
    }
    ASSERT_GE(placed.size(), 3u);
    EXPECT_EQ(placed[1] - placed[0], 36);
    EXPECT_EQ(placed[2] - placed[1], 36);
    EXPECT_DOUBLE_EQ(peaks[1], 0.9);
    (void)lastS;
}

TEST_F(Fries, DoneSmokeFreezesEvenPuffsUndrawnAndAnEndedSmokeIsNotPlacedAgain) {
    Day(2, {{"up_fryer", 2}, {"up_patata", 1}});
    CInstance* fryer = Fryer();
    Set(Table(), "cap4", 80);  // no automatic emptying
    UserEvent(fryer, 0);
    RunToEnd(fryer);
    CInstance* smoke = One(asset::obj_fryer_smokes);
    ASSERT_NE(smoke, nullptr);
    K().RecordDraws(true);
    const double even = V(smoke, "i2a"), evenY = V(smoke, "i2y");
    K().ClearRecord();
    K().Step(5);
    EXPECT_EQ(V(smoke, "i2a"), even);
    EXPECT_EQ(V(smoke, "i2y"), evenY);
    EXPECT_EQ(Lines("draw draw_sprite_ext " + std::to_string(asset::spr_smoke)).size(), 5u * 7);
    // Emptied: alarm 1 ends the smoke a second later and no puff is placed again meanwhile.
    K().Step(10);
    Tap(kFryerX, 520);
    ASSERT_EQ(V(fryer, "full"), 0);
    double lastY = V(smoke, "i1y");
    for (int n = 0; n < 58; ++n) {
        K().Step();
        ASSERT_TRUE(Alive(smoke)) << n;
        EXPECT_LE(V(smoke, "i1y"), lastY) << n;
        lastY = V(smoke, "i1y");
    }
    K().Step(2);
    EXPECT_FALSE(Alive(smoke));
}

// ---- potato cutter

constexpr double kCutterX = 1540, kCutterY = 500;

TEST_F(Fries, HeldCutterRisesInTenStepsAndFillsTheBarByLevel) {
    struct Case {
        double day, level;
        int steps;
    };
    for (const Case c : {Case{2, 0, 286}, Case{2, 1, 134}, Case{2, 2, 100}, Case{1, 0, 250}}) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " level " + std::to_string(c.level));
        Restart();
        Day(c.day, {{"up_patata", c.level}});
        CInstance* cutter = Cutter();
        if (c.level == 2) {
            // Self-started by its alarm 1, 20 steps from its creation.
            int wait = 0;
            while (V(cutter, "pressed") != 1 && wait < 40) {
                K().Step();
                ++wait;
            }
            EXPECT_EQ(wait, 20);
        } else {
            K().Press(0, kCutterX, kCutterY);
        }
        int up = 0;
        while (V(cutter, "yy") != -150 && up < 50) {
            K().Step();
            ++up;
        }
        // The frame that starts the cut raises the potatoes too (the automatic start's is the wait's last).
        EXPECT_EQ(up + (c.level == 2 ? 1 : 0), 10);
        int cut = 0;
        while (K().Instances(asset::obj_patata_cuts).empty() && cut < 400) {
            K().Step();
            ++cut;
        }
        EXPECT_EQ(cut, c.steps);
        CInstance* bundle = One(asset::obj_patata_cuts);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(V(bundle, "xstart"), 1540);
        EXPECT_EQ(V(bundle, "ystart"), 405);
        EXPECT_EQ(V(cutter, "pressed"), 0);
        EXPECT_EQ(K().Var(cutter, "health"), 0);
        EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_cup_throw_2)).size(), 1u);
        if (c.level < 2) K().Release(0);
    }
}

TEST_F(Fries, ReleasedCutterLowersAndKeepsItsProgress) {
    Day(1);  // 0.4 a step: 50 after 125 cutting steps
    CInstance* cutter = Cutter();
    const int start = K().Steps() + 1;
    K().Press(0, kCutterX, kCutterY);
    K().Step();
    K().Step(9 + 125);
    ASSERT_NEAR(K().Var(cutter, "health"), 50, 1e-9);
    // The first press from rest plays the start sound and, 3 steps later, its follow-up.
    EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_juice_taken)).size(), 1u);
    const auto follow = Lines("sound " + std::to_string(asset::snd_potato_follow));
    ASSERT_EQ(follow.size(), 1u);
    // Alarm 11 = 3, set in the Begin Step, counts down in the press's own step.
    EXPECT_EQ(std::atoi(follow[0].c_str()), start + 2);
    K().Release(0);
    int down = 0;
    while (V(cutter, "yy") != 0 && down < 20) {
        K().Step();
        ++down;
        if (down == 1) {
            EXPECT_EQ(V(cutter, "pressed"), -1);
        }
    }
    EXPECT_EQ(down, 10);
    const auto back = Lines("sound " + std::to_string(asset::snd_potato_refuse));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(Fields(back[0])[5], 0.35);
    EXPECT_NEAR(K().Var(cutter, "health"), 50, 1e-9);
    EXPECT_EQ(V(cutter, "pressed"), 0);
}

TEST_F(Fries, NewHoldWhileLoweringPlaysTheFollowUpAtOnce) {
    Day(1);
    CInstance* cutter = Cutter();
    K().Press(0, kCutterX, kCutterY);
    K().Step(30);
    K().Release(0);
    K().Step(3);
    ASSERT_LT(V(cutter, "yy"), 0);
    const int at = K().Steps() + 1;
    K().ClearRecord();
    K().Press(0, kCutterX, kCutterY);
    K().Step();
    const auto follow = Lines("sound " + std::to_string(asset::snd_potato_follow));
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(std::atoi(follow[0].c_str()), at);
    EXPECT_DOUBLE_EQ(Fields(follow[0])[5], 1);
    EXPECT_TRUE(Lines("sound " + std::to_string(asset::snd_juice_taken)).empty());
    EXPECT_EQ(V(cutter, "pressed"), 1);
}

TEST_F(Fries, TapWhileTheFryerIsBusyIsRefused) {
    Day(2);
    CInstance* cutter = Cutter();
    UserEvent(Fryer(), 0);
    const int from = K().Steps() + 1;
    Tap(kCutterX, kCutterY);
    const auto refused = Lines("sound " + std::to_string(asset::snd_potato_refuse), from);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_DOUBLE_EQ(Fields(refused[0])[5], 0.4);
    ASSERT_EQ(Lines("create obj_circle_hint", from).size(), 1u);
    CInstance* ring = One(asset::obj_circle_hint);
    EXPECT_EQ(V(ring, "xstart"), kFryerX);
    EXPECT_EQ(V(ring, "ystart"), kFryerY - 40);
    EXPECT_EQ(V(cutter, "pressed"), 0);
    EXPECT_EQ(V(cutter, "rot1"), -20);
    EXPECT_EQ(V(cutter, "rot2"), 18);
    EXPECT_EQ(V(cutter, "rot3"), -16);
    // Alarm 0 = 5 counts down in the tap's own step.
    K().Step(3);
    EXPECT_EQ(V(cutter, "rot1"), -20);
    K().Step();
    EXPECT_EQ(V(cutter, "rot1"), 0);
}

TEST_F(Fries, WideViewShiftsTheCutterAndWidensItsArea) {
    Day(2, {{"width", 1900}});
    CInstance* cutter = Cutter();
    EXPECT_EQ(V(cutter, "wid"), 40);
    EXPECT_EQ(V(cutter, "x"), 1488 + 30);
    EXPECT_EQ(V(cutter, "image_xscale") * 8, 14 * 8 + 32);
    EXPECT_EQ(V(cutter, "image_yscale"), 18.75) << "beside the fries station";
}

TEST_F(Fries, CutBundleArcsIntoTheFryerAndStartsARun) {
    Day(2);
    CInstance* fryer = Fryer();
    CInstance* cutter = Cutter();
    CInstance* bundle = K().Create(asset::obj_patata_cuts, 1540, 405, -4);
    ASSERT_NE(bundle, nullptr);
    int flight = 0;
    double top = 1e9, lastX = 0, lastY = 0;
    while (Alive(bundle) && flight < 200) {
        lastX = V(bundle, "x");
        lastY = V(bundle, "y");
        top = std::min(top, lastY);
        K().Step();
        if (V(bundle, "mode") == 1 || !Alive(bundle)) ++flight;
    }
    EXPECT_EQ(top, 135);
    EXPECT_EQ(flight, 32);
    EXPECT_DOUBLE_EQ(lastX, 1400.5);
    EXPECT_DOUBLE_EQ(lastY, 467);
    EXPECT_EQ(V(fryer, "full"), 1);
    EXPECT_EQ(V(fryer, "timer"), 15);
    EXPECT_LT(V(cutter, "alpha1"), 0.1) << "new potatoes fade in";
    EXPECT_GT(V(cutter, "dis1"), 0);
}

// ---- stroke marks

TEST_F(Fries, StrokeMarksVibrateByLevelAndSoundByTheirSpeed) {
    struct Case {
        double level;
        std::string haptics;
    };
    for (const Case& c : {Case{0, "haptics 60 80"}, Case{1, "haptics 50 60"}, Case{2, ""}}) {
        SCOPED_TRACE(c.level);
        Restart();
        Day(2, {{"up_patata", c.level}, {"rjaj", 1}});
        if (c.level < 2) K().Press(0, kCutterX, kCutterY);
        for (int n = 0; n < 80 && K().Instances(asset::obj_knife_hits).empty(); ++n) K().Step();
        CInstance* mark = One(asset::obj_knife_hits);
        ASSERT_NE(mark, nullptr);
        const auto sounds = Lines("sound " + std::to_string(asset::snd_potato_hit));
        ASSERT_EQ(sounds.size(), 1u);
        const auto f = Fields(sounds[0]);
        EXPECT_NEAR(f[7], 0.4 + V(mark, "speed") / 5, 1e-4);
        EXPECT_GE(f[5], 0.5);
        EXPECT_LE(f[5], 0.75);
        const auto pulses = Lines("haptics");
        if (c.haptics.empty()) {
            EXPECT_TRUE(pulses.empty());
        } else {
            ASSERT_EQ(pulses.size(), 1u);
            EXPECT_NE(pulses[0].find(c.haptics), std::string::npos) << pulses[0];
        }
        if (c.level < 2) K().Release(0);
    }
}

TEST_F(Fries, StrokeMarkLives18StepsWhileHeldAndDiesAtOnceAfterTheRelease) {
    Day(2);
    K().Press(0, kCutterX, kCutterY);
    for (int n = 0; n < 80 && K().Instances(asset::obj_knife_hits).empty(); ++n) K().Step();
    CInstance* mark = One(asset::obj_knife_hits);
    ASSERT_NE(mark, nullptr);
    // Made in the cutter's alarm, it fades in over its first five Steps (the fifth reaches full),
    // stays six steps to its alarm, and fades out in seven: gone in the 17th Step of its life.
    const int made = K().Steps();
    std::vector<double> modes;
    while (Alive(mark)) {
        modes.push_back(V(mark, "mode"));
        K().Step();
    }
    EXPECT_EQ(K().Steps() - made, 16);
    EXPECT_EQ(modes, (std::vector<double>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1}));
    // A mark made after the release (its cutter no longer cutting) is gone in its first Step.
    K().Release(0);
    K().Step();
    CInstance* late = K().Create(asset::obj_knife_hits, 1550, 400, -5);
    ASSERT_NE(late, nullptr);
    K().Step();
    EXPECT_FALSE(Alive(late));
}

// ---- slots and stack

// Presses on the slots across the standing bags' middle; on the stack inside its area (top left at
// its point).
constexpr double kSlotPressY = kStationY + 38, kStackX = 1395, kStackY = 750;

TEST_F(Fries, NoFriesStationWithoutItsLevel) {
    Day(2, {{"up_fries", -1}});
    EXPECT_TRUE(K().Instances(asset::obj_fries_main).empty());
    EXPECT_TRUE(K().Instances(asset::obj_fries_3bags).empty());
}

TEST_F(Fries, PressTakesTheSlotWhoseZoneHoldsIt) {
    struct Case {
        double bag1, bag2, bag3;
        int taken;
    };
    Day(2);
    CInstance* station = Station();
    for (const Case& c : {Case{0, 0, 0, 2}, Case{0, -2, 0, 1}}) {
        SCOPED_TRACE(c.taken);
        for (CInstance* bag : K().Instances(asset::obj_fries_bag_take)) K().Call("instance_destroy", {double(bag->id)});
        Set(station, "bag1", c.bag1);
        Set(station, "bag2", c.bag2);
        Set(station, "bag3", c.bag3);
        Tap(kStationX + 100, kSlotPressY);
        EXPECT_EQ(V(station, ("bag" + std::to_string(c.taken)).c_str()), 2);
        CInstance* bag = Newest(asset::obj_fries_bag_take);
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(V(bag, "is"), c.taken);
        EXPECT_EQ(V(bag, "xstart"), kStationX + (c.taken == 1 ? 53 : 132));
        EXPECT_EQ(V(bag, "mode"), 0);
        EXPECT_EQ(V(bag, "image_index"), 0);
    }
}

// Paid coins land on the counter top among the standing bags. A press on a landed coin over a bag
// collects the coin and leaves the bag standing; a press on the bag where no coin lies lifts the bag
// and starts no collecting circle under it; a coin still in the air does not keep a press from its bag.
TEST_F(Fries, APressOnALandedCoinOverABagCollectsTheCoinAndLeavesTheBag) {
    Day(3);
    CInstance* station = Station();
    for (const char* slot : {"bag1", "bag2", "bag3"}) Set(station, slot, 1);
    const double bagX = kStationX + 132;
    // A coin dropped straight down over the middle bag, as a payout throws one with no sideways speed.
    CInstance* coin = ThrownCoin(bagX, 440, 100);
    ASSERT_NE(coin, nullptr);
    const double ground = V(coin, "ground");
    // Pressed while it still falls: the bag is the press's.
    Tap(bagX, kSlotPressY);
    EXPECT_EQ(V(station, "bag2"), 3);
    ASSERT_NE(Newest(asset::obj_fries_bag_take), nullptr);
    K().Call("instance_destroy", {double(Newest(asset::obj_fries_bag_take)->id)});
    Set(station, "bag2", 1);
    Until([&] { return V(coin, "mode") == 2; });
    EXPECT_EQ(V(coin, "x"), bagX);
    EXPECT_GT(V(station, "depth"), V(coin, "depth")) << "the lying coin is drawn over the bag";

    const int from = K().Steps();
    Tap(bagX, std::round(ground / 5) * 5);
    K().Step(2);
    EXPECT_EQ(V(coin, "mode"), 3) << "the coin flies to the counter";
    EXPECT_EQ(V(station, "bag2"), 1) << "the bag stands";
    EXPECT_TRUE(K().Instances(asset::obj_fries_bag_take).empty());
    EXPECT_EQ(Lines("create obj_coins_circle", from).size(), 1u);

    K().Step(40);  // the first circle shrinks away
    const int next = K().Steps();
    Tap(bagX, kSlotPressY + 25);
    EXPECT_EQ(V(station, "bag2"), 3);
    EXPECT_EQ(K().Instances(asset::obj_fries_bag_take).size(), 1u);
    EXPECT_TRUE(Lines("create obj_coins_circle", next).empty()) << "no circle under the lifted bag";
    // Beside the bags the counter top is the bar's as before.
    Tap(kStationX + 300, kSlotPressY);
    EXPECT_EQ(Lines("create obj_coins_circle", next).size(), 1u);
}

// The standing bags, empty and filled, lie below the counter's back edge, where the customers'
// hearts and balloons end, and the slots' press area is the box of their pictures.
TEST_F(Fries, StandingBagsStayBelowTheCountersBackEdgeInsideTheirPressArea) {
    Day(3);
    CInstance* station = Station();
    Set(station, "bag1", 0);
    Set(station, "bag2", 1);
    Set(station, "bag3", 1);
    K().ClearRecord();
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    // The ledge on the counter's back, as the kitchen's layer draws it.
    const double backEdge = DrawnBox(K(), asset::spr_counter_ledge, 388, 440).top;
    Box bags;
    int drawn = 0;
    for (const std::string& line : K().Lines(" draw_sprite ")) {
        const std::vector<double> f = Fields(line.substr(line.find("draw_sprite ") + 12));
        if (f.size() < 4 || f[0] != asset::spr_bag_slot) continue;
        ++drawn;
        Box b = DrawnBox(K(), f[0], f[2], f[3]);
        EXPECT_GE(b.top, backEdge) << "frame " << f[1] << " rises over the counter's back edge";
        bags.Add(b);
    }
    ASSERT_EQ(drawn, 3);
    const Box area = InstanceBox(K(), station);
    EXPECT_LE(area.left, bags.left);
    EXPECT_LE(area.top, bags.top);
    EXPECT_GE(area.right, bags.right);
    EXPECT_GE(area.bottom, bags.bottom);
    for (double gap : {bags.left - area.left, bags.top - area.top, area.right - bags.right, area.bottom - bags.bottom})
        EXPECT_LE(gap, 4) << "the press area reaches past the bags";
}

TEST_F(Fries, LevelOneSendsAnEmptyBagWhileAnyFriesAreLeft) {
    Day(2, {{"up_fries", 1}});
    CInstance* station = Station();
    CInstance* table = Table();
    Set(table, "cap4", 8);
    Set(table, "cap4minus", 5);
    Set(station, "bag1", 0);
    Tap(kStationX + 55, kSlotPressY);
    EXPECT_EQ(V(table, "cap4minus"), 10);
    EXPECT_EQ(V(station, "bag1"), -3);
    CInstance* bag = One(asset::obj_fries_bag_take);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(V(bag, "mode"), -1);
}

TEST_F(Fries, LevelOneRefusesOnAnEmptyBoxAndRefusalsClearTogether) {
    Day(2, {{"up_fries", 1}});
    CInstance* station = Station();
    Set(Table(), "cap4", 0);
    Set(station, "bag1", 0);
    Set(station, "bag3", 0);
    const int from = K().Steps() + 1;
    Tap(kStationX + 55, kSlotPressY);
    EXPECT_EQ(V(station, "bag1"), 4);
    EXPECT_TRUE(K().Instances(asset::obj_fries_bag_take).empty());
    const auto rings = Lines("create obj_circle_hint", from);
    ASSERT_GE(rings.size(), 1u);
    bool overBox = false;
    for (CInstance* ring : K().Instances(asset::obj_circle_hint))
        overBox = overBox || (V(ring, "xstart") == 819 && V(ring, "ystart") == 591);
    EXPECT_TRUE(overBox);
    const auto sound = Lines("sound " + std::to_string(asset::snd_bag), from);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_DOUBLE_EQ(Fields(sound[0])[5], 0.6);
    K().Step();
    Tap(kStationX + 215, kSlotPressY);
    EXPECT_EQ(V(station, "bag3"), 4);
    // One alarm serves both: 4 steps after the second refusal (counting its own step).
    K().Step(2);
    EXPECT_EQ(V(station, "bag1"), 4);
    EXPECT_EQ(V(station, "bag3"), 4);
    K().Step();
    EXPECT_EQ(V(station, "bag1"), 0);
    EXPECT_EQ(V(station, "bag3"), 0);
}

TEST_F(Fries, StackSendsBagsToTheFreeSlotsInOrder) {
    Day(2);
    CInstance* stack = Stack();
    const int from = K().Steps() + 1;
    for (int n = 0; n < 3; ++n) {
        Tap(kStackX, kStackY);
        K().Step();
    }
    const std::vector<CInstance*> bags = K().Instances(asset::obj_fries_bag_add);
    ASSERT_EQ(bags.size(), 3u);
    const auto made = Lines("create obj_fries_bag_add", from);
    ASSERT_EQ(made.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(V(bags[n], "to"), n + 1);
        EXPECT_EQ(V(bags[n], "spd"), 18 - 2 * n);
        EXPECT_EQ(Fields(made[n])[6], 207 - n);
        EXPECT_EQ(V(Station(), ("bag" + std::to_string(n + 1)).c_str()), -1);
    }
    EXPECT_EQ(V(stack, "spd"), 12);
    EXPECT_EQ(V(stack, "angle_mode"), 1);
    // No slot free: the stack only sounds.
    Tap(kStackX, kStackY);
    EXPECT_EQ(K().Instances(asset::obj_fries_bag_add).size(), 3u);
    EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_bag_stack)).size(), 1u);
}

TEST_F(Fries, TopFriesLevelStackOnlyNodsWhenPressed) {
    Day(2, {{"up_fries", 2}});
    CInstance* stack = Stack();
    Tap(kStackX, kStackY);
    EXPECT_TRUE(K().Instances(asset::obj_fries_bag_add).empty());
    EXPECT_EQ(V(stack, "angle_mode"), 0);
    EXPECT_EQ(V(stack, "angle"), -28);
    EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_bag_stack)).size(), 1u);
}

TEST_F(Fries, StackStandsFurtherRightWithoutACola) {
    Day(2, {{"up_cola", -1}});
    CInstance* stack = Stack();
    EXPECT_EQ(V(stack, "x"), 1380);
    EXPECT_FLOAT_EQ(V(stack, "image_xscale"), 18.5);
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    const auto drawn = Lines("draw draw_sprite_ext " + std::to_string(asset::spr_bag_stack));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(Fields(drawn[0])[5], 1451);
    EXPECT_EQ(Fields(drawn[0])[6], 748);
}

TEST_F(Fries, AutomaticStackSendsWhileFriesAreLeft) {
    Day(2, {{"up_fries", 2}});
    CInstance* stack = Stack();
    CInstance* table = Table();
    Set(table, "cap4", 3);
    Set(table, "cap4minus", 0);
    game::SetAlarm(stack, 1, 1);
    K().Step();
    EXPECT_EQ(K().Instances(asset::obj_fries_bag_add).size(), 1u);
    EXPECT_EQ(V(table, "cap4minus"), 5);
    EXPECT_EQ(V(Station(), "bag1"), -1);
    // Nothing left: the chain stops.
    K().Step(31);
    EXPECT_EQ(K().Instances(asset::obj_fries_bag_add).size() + K().Instances(asset::obj_fries_bag_take).size(), 1u);
    EXPECT_EQ(game::Alarm(stack, 1), -1);
}

// ---- placing

struct Flight {
    std::vector<double> modes, speeds;
    int steps = 0;
};

class Placing : public Fries {
protected:
    // Sends one bag from the stack and follows it until it is gone.
    Flight Follow(CInstance** handedOver = nullptr) {
        Tap(kStackX, kStackY);
        CInstance* bag = Newest(asset::obj_fries_bag_add);
        Flight f;
        if (!bag) return f;
        while (Alive(bag) && f.steps < 400) {
            f.modes.push_back(V(bag, "mode"));
            f.speeds.push_back(V(bag, "speed"));
            K().Step();
            ++f.steps;
        }
        if (handedOver) *handedOver = Newest(asset::obj_fries_bag_take);
        return f;
    }
    static int Count(const Flight& f, double mode) { return int(std::count(f.modes.begin(), f.modes.end(), mode)); }
    static double FirstSpeed(const Flight& f, double mode) {
        for (size_t i = 0; i < f.modes.size(); ++i)
            if (f.modes[i] == mode) return f.speeds[i];
        return NAN;
    }
};

TEST_F(Placing, BagGlidesSquashesSpringsSettlesAndFliesToItsSlot) {
    struct Case {
        double level, glide, slowing, flight;
    };
    for (const Case& c : {Case{0, 18, 0.8, 12}, Case{1, 23, 1.8, 17}}) {
        SCOPED_TRACE(c.level);
        Restart();
        Day(2, {{"up_fries", c.level}});
        const Flight f = Follow();
        ASSERT_GT(f.steps, 0);
        EXPECT_EQ(Count(f, 1), 3);
        EXPECT_EQ(Count(f, 2), 6);
        EXPECT_EQ(Count(f, 3), 8);
        EXPECT_NEAR(FirstSpeed(f, 0), c.glide, 1e-5);
        size_t i = std::find(f.modes.begin(), f.modes.end(), 0) - f.modes.begin();
        EXPECT_NEAR(f.speeds[i] - f.speeds[i + 1], c.slowing, 1e-5);
        EXPECT_NEAR(FirstSpeed(f, 4), c.flight, 1e-5);
        EXPECT_EQ(V(Station(), "bag1"), 0);
        EXPECT_EQ(V(Stack(), "spd"), 18);
        EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_bag_set)).size(), 1u);
    }
}

TEST_F(Placing, TopFriesLevelHandsTheSettledBagOverSilently) {
    Day(2, {{"up_fries", 2}});
    Set(Table(), "cap4", 50);
    game::SetAlarm(Stack(), 1, 1);
    K().Step();
    CInstance* bag = Newest(asset::obj_fries_bag_add);
    ASSERT_NE(bag, nullptr);
    double x = 0, y = 0, depth = 0;
    while (Alive(bag)) {
        x = V(bag, "x");
        y = V(bag, "y");
        depth = V(bag, "depth");
        K().Step();
    }
    CInstance* take = Newest(asset::obj_fries_bag_take);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(V(take, "is"), 1);
    EXPECT_EQ(V(take, "mo_i"), -1);
    EXPECT_EQ(V(take, "mode"), -1);
    EXPECT_EQ(V(take, "xstart"), x);
    EXPECT_EQ(V(take, "ystart"), y);
    EXPECT_EQ(V(take, "depth"), depth);
    EXPECT_EQ(V(Station(), "bag1"), -3);
    EXPECT_TRUE(Lines("sound " + std::to_string(asset::snd_bag)).empty());
}

TEST_F(Placing, WithoutAColaTheFallLosesMoreSpeed) {
    for (const double cola : {0.0, -1.0}) {
        SCOPED_TRACE(cola);
        Restart();
        Day(2, {{"up_cola", cola}});
        Tap(kStackX, kStackY);
        CInstance* bag = Newest(asset::obj_fries_bag_add);
        ASSERT_NE(bag, nullptr);
        const double before = V(bag, "hspeed"), v = V(bag, "vspeed");
        K().Step();
        ASSERT_EQ(V(bag, "mode"), -1);
        // hspeed falls by 1 (1.5 without a cola), then speed by 1 along the same direction.
        const double h = before - (cola == -1 ? 1.5 : 1);
        const double speed = std::hypot(h, v) - 1;
        EXPECT_NEAR(V(bag, "hspeed"), h * speed / std::hypot(h, v), 1e-4);
    }
}

// ---- serving

constexpr double kCustomerY = 330;

class Serving : public Fries {
protected:
    CInstance* Make(int object, double x, double y, double depth, const LocalValue& literal) {
        LocalValue id = K().Call("instance_create_depth", {x, y, depth, double(object), literal});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    // A customer standing at place `to`, made with his {to} the way the spawner's walker makes him;
    // what he puts up himself is taken down.
    CInstance* Customer(int to, double y = kCustomerY) {
        HoldSpawner();
        LocalValue literal = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {to});
        CInstance* c = Make(asset::obj_zbon, 150.0 + 250 * to, y, 280, literal);
        EXPECT_NE(c, nullptr);
        game::SetAlarm(c, 3, -1);
        for (int object : {asset::obj_order, asset::obj_anger})
            for (CInstance* made : K().Instances(object))
                if (V(made, "to") == to) K().Call("instance_destroy", {double(made->id)});
        WalkInLook(c);
        return c;
    }
    // His balloon, ordering `bags` fries bags with `ticks` of `balloon` lines already complete.
    CInstance* Balloon(CInstance* customer, double bags, double ticks, double balloon) {
        const double x = V(customer, "x"), y = V(customer, "y");
        // Its Create draws the kinds by chance and sets up only the kinds it orders: the balloon is drawn
        // again until it orders that many bags.
        CInstance* order = nullptr;
        for (int tries = 0; tries < 500; ++tries) {
            LocalValue literal =
                game::NewStruct("test {to, zbonx}", BalloonStruct, vhl::Global(), {V(customer, "to"), x});
            order = Make(asset::obj_order, x - 10, y - 20, 275, literal);
            if (!order || V(order, "o2n") == bags) break;
            K().Call("instance_destroy", {double(order->id)});
            order = nullptr;
        }
        EXPECT_NE(order, nullptr);
        if (!order) return nullptr;
        Set(order, "o2got", 0);
        Set(order, "o2index_1", 0);
        Set(order, "o2index_2", 0);
        Set(order, "ticks", ticks);
        Set(order, "balloon", balloon);
        return order;
    }
    // Picks up slot k's bag and carries it until it hangs under the pointer at (x, y); the bag.
    CInstance* Carry(int k, double x, double y) {
        const double slotX[] = {0, 55, 130, 210};
        K().Press(0, kStationX + slotX[k], kSlotPressY);
        K().Step();
        CInstance* bag = Newest(asset::obj_fries_bag_take);
        if (!bag) return nullptr;
        K().Move(0, x, y);
        for (int n = 0; n < 100 && V(bag, "mode") != 1; ++n) K().Step();
        K().Step();
        return bag;
    }
    // A bag sent from the stack at fries level 0 or 1 until it stands in slot k.
    void BagInSlot(int k) {
        Tap(kStackX, kStackY);
        const std::string slot = "bag" + std::to_string(k);
        for (int n = 0; n < 300 && V(Station(), slot.c_str()) != 0; ++n) K().Step();
        ASSERT_EQ(V(Station(), slot.c_str()), 0);
    }
};

TEST_F(Serving, EmptyBagIsFilledAtTheBoxWhileItHoldsFries) {
    Day(2);
    CInstance* table = Table();
    BagInSlot(1);
    Set(table, "cap4", 5);
    CInstance* bag = Carry(1, 835, 620);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(V(Station(), "bag1"), 2);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bag, "mode"), 2);
    EXPECT_EQ(V(table, "cap4"), 0);
    EXPECT_EQ(V(Station(), "bag1"), -3);
    EXPECT_EQ(V(bag, "image_angle"), 85) << "let go right of the box's x: 90, less its first turn";
    // Filled, it turns upright and shows its opened frame from 15 degrees on, and flies home open.
    double openedAt = -1;
    for (int n = 0; n < 300 && Alive(bag); ++n) {
        if (openedAt < 0 && V(bag, "image_index") == 1) openedAt = V(bag, "image_angle");
        K().Step();
    }
    EXPECT_EQ(openedAt, 15);
    EXPECT_EQ(V(Station(), "bag1"), 1);
    // The next empty bag finds the box empty and flies back empty.
    BagInSlot(2);
    CInstance* second = Carry(2, 835, 620);
    ASSERT_NE(second, nullptr);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(second, "mode"), 3);
    for (int n = 0; n < 300 && Alive(second); ++n) K().Step();
    EXPECT_EQ(V(Station(), "bag2"), 0);
}

TEST_F(Serving, LevelOneBagFillsItselfAtTheBox) {
    Day(2, {{"up_fries", 1}});
    CInstance* table = Table();
    BagInSlot(1);
    Set(table, "cap4", 20);
    Tap(kStationX + 55, kSlotPressY);
    CInstance* bag = One(asset::obj_fries_bag_take);
    ASSERT_NE(bag, nullptr);
    EXPECT_GE(V(bag, "xauto"), 770);
    EXPECT_LE(V(bag, "xauto"), 860);
    EXPECT_GE(V(bag, "yauto"), 550);
    EXPECT_LE(V(bag, "yauto"), 620);
    EXPECT_EQ(V(table, "cap4minus"), 5);
    for (int n = 0; n < 100 && V(bag, "mode") == -1; ++n) K().Step();
    EXPECT_EQ(V(bag, "mode"), 2);
    EXPECT_EQ(V(table, "cap4"), 15);
    EXPECT_EQ(V(table, "cap4minus"), 0);
    for (int n = 0; n < 300 && Alive(bag); ++n) K().Step();
    EXPECT_EQ(V(Station(), "bag1"), 1);
}

TEST_F(Serving, FilledBagsTickTheOrderUntilItsFriesLineIsComplete) {
    Day(2);
    CInstance* customer = Customer(2);
    CInstance* order = Balloon(customer, 2, 0, 2);
    CInstance* station = Station();
    for (const char* slot : {"bag1", "bag2", "bag3"}) Set(station, slot, 1);
    const double atX = V(customer, "x");
    // First bag: its tick.
    CInstance* bag = Carry(1, atX, 380);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(V(customer, "glow"), 1);
    int from = K().Steps() + 1;
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bag, "mode"), 4);
    EXPECT_EQ(V(order, "o2got"), 1);
    EXPECT_EQ(V(order, "o2index_1"), 1);
    EXPECT_EQ(V(order, "ticks"), 0);
    EXPECT_EQ(V(bag, "zbonx"), atX);
    EXPECT_EQ(V(bag, "zbony"), 360) << "released at y 350";
    EXPECT_EQ(V(station, "bag1"), -2);
    EXPECT_EQ(V(customer, "glow"), 0);
    EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_tick_1), from).size(), 1u);
    // Served: it fades by 0.1 a step and is gone in the 11th step of its fade.
    int fade = 1;
    while (Alive(bag) && fade < 30) {
        K().Step();
        ++fade;
    }
    EXPECT_EQ(fade, 11);
    // Second bag: the line is complete.
    bag = Carry(2, atX, 380);
    from = K().Steps() + 1;
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(order, "o2index_2"), 1);
    EXPECT_EQ(V(order, "tick2"), 1);
    EXPECT_EQ(V(order, "ticks"), 1);
    EXPECT_EQ(Lines("sound " + std::to_string(asset::snd_tick_2), from).size(), 1u);
    EXPECT_EQ(game::Alarm(order, 0), -1) << "one line of two";
    // Third bag: nothing left to take; it flies back.
    bag = Carry(3, atX, 380);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bag, "mode"), 3);
    EXPECT_EQ(V(order, "o2got"), 2);
    EXPECT_EQ(V(station, "bag3"), 3);
}

TEST_F(Serving, LastLineServedSettlesTheOrder) {
    Day(2);
    CInstance* customer = Customer(3, 350);  // his mask reaches down to y 430
    CInstance* order = Balloon(customer, 1, 1, 2);
    Set(Station(), "bag1", 1);
    CInstance* bag = Carry(1, V(customer, "x"), 450);
    ASSERT_NE(bag, nullptr);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bag, "zbony"), 410) << "released at y 420";
    // 8 and 7, counted down once in the serving step.
    EXPECT_EQ(game::Alarm(order, 0), 7);
    EXPECT_EQ(game::Alarm(order, 2), 6);
}

// Let go while it still grows in the hand (0.6 up by 0.03 a step), the bag's scale settles towards
// 0.8 by the two rules of its Step: one that grows below 0.8 and then one that shrinks above it.
TEST_F(Serving, BagLetGoEarlyHoldsItsScaleWhileItSettles) {
    Day(2);
    BagInSlot(1);
    K().Press(0, kStationX + 55, kSlotPressY);
    K().Step();
    CInstance* bag = Newest(asset::obj_fries_bag_take);
    ASSERT_NE(bag, nullptr);
    for (int n = 0; n < 5; ++n) K().Step();
    K().Release(0);
    K().Step();
    ASSERT_TRUE(Alive(bag));
    std::vector<double> scales;
    for (int n = 0; n < 6 && Alive(bag); ++n) {
        K().Step();
        scales.push_back(V(bag, "image_xscale"));
        EXPECT_EQ(V(bag, "image_yscale"), scales.back());
    }
    ASSERT_EQ(scales.size(), 6u);
    EXPECT_NEAR(scales[0], 0.78, 1e-6) << "0.6 and six steps of 0.03; the rise to 0.83 comes back at once";
    for (double s : scales) EXPECT_EQ(s, scales[0]) << "no step-by-step flicker";
}

TEST_F(Serving, BagLetGoOverACustomerWithoutAnOrderGoesHome) {
    Day(2);
    CInstance* customer = Customer(1);
    Set(Station(), "bag1", 1);
    CInstance* bag = Carry(1, V(customer, "x"), 380);
    ASSERT_NE(bag, nullptr);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bag, "mode"), 3);
    EXPECT_EQ(V(customer, "glow"), 0);
    for (int n = 0; n < 300 && Alive(bag); ++n) K().Step();
    EXPECT_EQ(V(Station(), "bag1"), 1);
}

TEST_F(Serving, ReturnSpeedAndLandingGainGrowWithTheDistance) {
    // Far from home the flight is at its fastest; let go just below its slot (the station's point
    // + (53, 39)) it is at its slowest.
    struct Case {
        bool nearSlot;
        double x, y, speed;
    };
    for (const Case& c : {Case{false, 100, 150, 40}, Case{true, 55, 60, 3}}) {
        SCOPED_TRACE(c.speed);
        Restart();
        Day(2);
        BagInSlot(1);
        const double x = c.nearSlot ? V(Station(), "x") + c.x : c.x;
        const double y = c.nearSlot ? V(Station(), "y") + c.y : c.y;
        CInstance* bag = Carry(1, x, y);
        ASSERT_NE(bag, nullptr);
        K().Release(0);
        K().Step();
        EXPECT_EQ(V(bag, "mode"), 3);
        EXPECT_NEAR(V(bag, "speed"), c.speed, 1e-4);
        const int from = K().Steps() + 1;
        for (int n = 0; n < 300 && Alive(bag); ++n) K().Step();
        const auto set = Lines("sound " + std::to_string(asset::snd_bag_set), from);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_NEAR(Fields(set[0])[5], c.speed / 10 * 0.9, 1e-4);
    }
}

TEST_F(Serving, PressOnItsSlotCatchesABagFlyingBack) {
    Day(2);
    Set(Station(), "bag1", 1);
    CInstance* bag = Carry(1, 100, 150);
    ASSERT_NE(bag, nullptr);
    K().Release(0);
    K().Step();
    ASSERT_EQ(V(bag, "mode"), 3);
    EXPECT_EQ(V(bag, "depth"), -18);
    K().Press(1, kStationX + 55, kSlotPressY);
    K().Step();
    EXPECT_EQ(V(bag, "mode"), 0);
    EXPECT_EQ(V(bag, "mo_i"), 1);
    EXPECT_EQ(V(bag, "depth"), -20);
    K().Release(1);
}

TEST_F(Serving, ServingAtTheTopFriesLevelRestartsTheStack) {
    Day(2, {{"up_fries", 2}});
    CInstance* customer = Customer(2);
    Balloon(customer, 2, 0, 2);
    Set(Station(), "bag1", 1);
    CInstance* bag = Carry(1, V(customer, "x"), 380);
    ASSERT_NE(bag, nullptr);
    K().Release(0);
    K().Step();
    ASSERT_EQ(V(bag, "mode"), 4);
    // 15, counted down once in the serving step.
    EXPECT_EQ(game::Alarm(Stack(), 1), 14);
}

}  // namespace
}  // namespace VH_UNITY_ID
