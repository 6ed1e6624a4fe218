// The day clock, the end of the day with its overlays and prize bag, and the pause overlay with its
// buttons and veils, on the real game through the harness: frames run, the mouse and Escape go
// through the input handlers, and the draw built-ins the objects call are recorded on the way.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "content/asset_indices.h"
#include "game/base/values.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_string.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

std::string N(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

class DayClock : public KitchenTest {
protected:
    void TearDown() override {
        KitchenTest::TearDown();
    }
    // Where a plate's number is centred: between the plate's left end (164 - cut left of x) and its
    // icon's left edge, 4 short of the icon.
    double NumberX(CInstance* i, double cut) {
        const double sprite = K().Var(i, "sprite_index");
        const double icon = K().Var(i, "x") + K().CallReal("sprite_get_bbox_left", {sprite}) -
                            K().CallReal("sprite_get_xoffset", {sprite});
        return (K().Var(i, "x") - 164 + cut + icon - 4) / 2;
    }
    // The kitchen on `day` with a day of `time` seconds; the draws are recorded from here on. A small
    // window of the kitchen's shape keeps the software renderer's frames cheap.
    void Day(double day, double time) {
        if (!K().Booted() && !m_sized) K().Window(320, 156);
        K().Boot();
        K().RecordDraws(true);
        K().SetGlobal("day", day);
        K().SetGlobal("time", time);
        if (K().Global("lang") < 0) K().SetGlobal("lang", 1);  // the language was chosen before any day
        K().Start();
        // The frame-rate probe measures this machine, not the game: a loaded test machine would
        // count as a slow device and take the frozen picture away.
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
    }
    void Window(int w, int h) {
        K().Window(w, h);
        m_sized = true;
    }
    bool m_sized = false;
    double V(int object, const char* name) {
        CInstance* i = One(object);
        return i ? K().Var(i, name) : NAN;
    }
    // Record lines of one step holding text.
    std::vector<std::string> At(int step, const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& l : K().Lines(text))
            if (l.rfind(std::to_string(step) + " ", 0) == 0) out.push_back(l);
        return out;
    }
    int FirstStep(const std::string& text) {
        const std::vector<std::string> lines = K().Lines(text);
        return lines.empty() ? -1 : std::atoi(lines[0].c_str());
    }
    // Runs until the clock has created the end-of-day controller; its step.
    int RunToEnd(int limit = 20000) {
        for (int n = 0; n < limit && K().Instances(asset::obj_timeout).empty(); ++n) K().Step();
        return K().Steps();
    }
    // The clock of a fresh day shortened to its last second, as if the day had run down.
    void LastSecond() {
        CInstance* clock = One(asset::obj_oclock);
        K().SetVar(clock, "minutes", 0);
        K().SetVar(clock, "seconds", 1);
    }
    // A day-2 kitchen run down to its end; the step the controller was made in.
    int EndOfDay(double coinsToday = 37, double coins = 100) {
        Day(2, 150);
        K().SetGlobal("coins_today", coinsToday);
        K().SetGlobal("coins", coins);
        LastSecond();
        return RunToEnd();
    }
    // Runs until the room restart takes the restart veil with the room; that step.
    int RunUntilRestart(int limit = 200) {
        for (int n = 0; n < limit && K().Lines(" destroy obj_restart_fade_in ").empty(); ++n) K().Step();
        return FirstStep(" destroy obj_restart_fade_in ");
    }
    // Runs until an instance of the object exists; the step it was made in.
    int RunUntil(int object, int limit = 2000) {
        for (int n = 0; n < limit && K().Instances(object).empty(); ++n) K().Step();
        return K().Instances(object).empty() ? -1 : K().Steps();
    }
    // A day-2 kitchen past its opening fade, ready to pause.
    CInstance* PauseReady() {
        Day(2, 150);
        K().SetGlobal("vol1", 0.5);
        K().Step(15);
        return One(asset::obj_pause);
    }
    // A press on the pause button; the step of the press.
    int PressPause(CInstance* pause) {
        K().Press(0, K().Var(pause, "x"), K().Var(pause, "y"));
        K().Step();
        K().Release(0);
        return K().Steps();
    }
    // A day with 12 coins taken, paused, and one of the overlay's buttons clicked once ready; the
    // frozen picture's sprite.
    double ReleaseOnTheOverlay(int button) {
        CInstance* pause = PauseReady();
        K().SetGlobal("coins_today", 12);
        PressPause(pause);
        K().Step(35);
        const double sprite = K().Var(pause, "spr_surface_1");
        K().ClearRecord();
        Click(V(button, "xstart"), V(button, "ystart"));
        return sprite;
    }
    void Click(double x, double y) {
        K().Press(0, x, y);
        K().Step();
        K().Release(0);
        K().Step();
    }
};

TEST_F(DayClock, FromDayTwoItShowsTheDayAndCountsItDown) {
    Day(2, 150);
    CInstance* clock = One(asset::obj_oclock);
    ASSERT_NE(clock, nullptr);
    const double x = K().Var(clock, "x"), y = K().Var(clock, "y");
    // Minutes without a leading zero, tilted 18 degrees; seconds with two digits.
    const std::string text = "draw draw_text_ext_transformed_color ";
    K().Step();  // the room's first frame
    ASSERT_EQ(At(2, text).size(), 2u);
    EXPECT_EQ(At(2, text)[0], "2 " + text + N(x - 19) + " " + N(y + 5) + " 2 0 999 1 1 18 16777215 16777215 16777215 16777215 1");
    EXPECT_EQ(At(2, text)[1], "2 " + text + N(x + 25) + " " + N(y - 10) + " \"30\" 0 999 1 1 18 16777215 16777215 16777215 16777215 1");
    K().Step(58);
    EXPECT_EQ(K().Var(clock, "seconds"), 30);
    K().Step(1);
    EXPECT_EQ(K().Var(clock, "minutes"), 2);
    EXPECT_EQ(K().Var(clock, "seconds"), 29);
    // The colon between them blinks: drawn in the frames its dots are on, and only then.
    const std::string colon =
        "draw draw_sprite " + N(asset::spr_clock_colon) + " 0 " + N(x - 14) + " " + N(y + 3);
    int on = 0, off = 0;
    for (int n = 0; n < 120; ++n) {
        K().ClearRecord();
        K().Step();
        const bool drawn = K().Lines(colon).size() == 1;
        EXPECT_EQ(drawn, K().Var(clock, "dots") == 1) << "step " << K().Steps();
        (drawn ? on : off)++;
    }
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
}

TEST_F(DayClock, SecondsAlwaysShowTwoDigits) {
    for (double time : {65.0, 60.0}) {
        Day(2, time);
        K().Step();
        const std::vector<std::string> texts = At(2, "draw draw_text_ext_transformed_color ");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find(" 1 0 999 "), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find(time == 65 ? " \"05\" " : " \"00\" "), std::string::npos) << texts[1];
        Restart();
    }
}

TEST_F(DayClock, OnDayOneItWaitsForTheFirstSandwichThenPopsAndStarts) {
    Day(1, 120);
    CInstance* clock = One(asset::obj_oclock);
    ASSERT_NE(clock, nullptr);
    K().Step(300);
    EXPECT_EQ(K().Var(clock, "minutes"), 2);
    EXPECT_EQ(K().Var(clock, "seconds"), 0);
    EXPECT_EQ(K().Var(clock, "dots"), 1);
    K().ClearRecord();
    game::SetAlarm(clock, 2, 30);  // what the first sandwich of the day does
    const int start = K().Steps() + 30;
    K().Step(30);
    EXPECT_NEAR(K().Var(clock, "image_xscale"), 1.4, 1e-6);
    EXPECT_EQ(At(start, " sound " + std::to_string(asset::snd_clock_start) + " 1 0 ").size(), 1u);
    K().Step(29);
    EXPECT_EQ(K().Var(clock, "seconds"), 0);
    K().Step(1);
    EXPECT_EQ(K().Var(clock, "minutes"), 1);
    EXPECT_EQ(K().Var(clock, "seconds"), 59);
    K().Step(9);
    EXPECT_GT(K().Var(clock, "image_xscale"), 1.0001);
    K().Step(1);
    EXPECT_NEAR(K().Var(clock, "image_xscale"), 1, 1e-5);
    EXPECT_LE(game::Alarm(clock, 1), 0);
}

TEST_F(DayClock, TheClockAndThePauseButtonMakeRoomOnWideAndTallScreens) {
    struct Case {
        int w, h;
        double dxClock, dyClock, dxPause, dyPause;
    };
    double baseClock[2] = {}, basePause[2] = {};
    for (const Case& c : {Case{1600, 780, 0, 0, 0, 0}, Case{1920, 780, -45, 0, 174, 0}, Case{1600, 880, 0, -50, 0, -50}}) {
        SCOPED_TRACE(c.w * 10000 + c.h);
        Window(c.w / 4, c.h / 4);
        Day(2, 150);
        ASSERT_EQ(K().Global("width"), c.w);
        ASSERT_EQ(K().Global("height"), c.h);
        m_sized = false;
        const double cx = V(asset::obj_oclock, "x"), cy = V(asset::obj_oclock, "y");
        const double px = V(asset::obj_pause, "x"), py = V(asset::obj_pause, "y");
        if (c.dxClock == 0 && c.dyClock == 0 && c.dxPause == 0) {
            baseClock[0] = cx, baseClock[1] = cy, basePause[0] = px, basePause[1] = py;
        } else {
            EXPECT_EQ(cx - baseClock[0], c.dxClock);
            EXPECT_EQ(cy - baseClock[1], c.dyClock);
            EXPECT_EQ(px - basePause[0], c.dxPause);
            EXPECT_EQ(py - basePause[1], c.dyPause);
        }
        EXPECT_EQ(V(asset::obj_coin_icon, "x"), px - 74);
        EXPECT_EQ(V(asset::obj_coin_icon, "y"), py - 1);
        Restart();
    }
}

TEST_F(DayClock, TheLastTenSecondsTickLowerTheMusicOnceAndEndTheDay) {
    Day(2, 12);
    K().SetGlobal("vol1", 0.5);
    K().SetGlobal("vol2", 0.8);
    K().SetGlobal("vol3", 0.7);
    K().SetGlobal("music", asset::snd_clock_start);
    CInstance* clock = One(asset::obj_oclock);
    ASSERT_NE(clock, nullptr);
    // 60 steps a second from the creation (step 1) on.
    const int end = RunToEnd();
    EXPECT_EQ(end, 1 + 12 * 60);
    // 0:11 on the whole tick that makes it 0:10, once.
    const std::vector<std::string> lowered = K().Lines(" gain " + N(asset::snd_clock_start) + " 0.2 1000");
    ASSERT_EQ(lowered.size(), 1u);
    EXPECT_EQ(std::atoi(lowered[0].c_str()), 1 + 120);
    EXPECT_EQ(K().Global("ten_sec_left"), 1);
    // Half ticks "a", whole ticks "b", the voice alternating every second; no tick at the end.
    std::vector<std::string> ticks;
    for (const std::string& l : K().Lines(" sound ")) {
        std::istringstream in(l);
        int step, sound;
        std::string label;
        in >> step >> label >> sound;
        if (sound >= asset::snd_timer_a1 && sound <= asset::snd_timer_b2) ticks.push_back(std::to_string(step) + ":" + std::to_string(sound));
    }
    std::vector<std::string> want;
    int turn = 1;  // the whole ticks of 0:12 and 0:11 switched it twice
    for (int s = 10; s >= 1; --s) {
        const int half = 1 + (12 - s) * 60 + 30, whole = half + 30;
        want.push_back(std::to_string(half) + ":" + std::to_string(turn == 1 ? asset::snd_timer_a1 : asset::snd_timer_a2));
        if (s >= 2) {
            want.push_back(std::to_string(whole) + ":" + std::to_string(turn == 1 ? asset::snd_timer_b1 : asset::snd_timer_b2));
            turn = turn == 1 ? 2 : 1;
        }
    }
    EXPECT_EQ(ticks, want);
    // The time-up sound on the last half tick at the voice volume; the pause button leaves at 0:02.
    const int lastHalf = end - 30;
    EXPECT_EQ(At(lastHalf, " sound " + N(asset::snd_time_up) + " 4 0").size(), 1u);
    EXPECT_EQ(At(lastHalf, " gain " + N(asset::snd_time_up) + " 0.7 0").size(), 1u);
    EXPECT_EQ(K().Lines(" sound " + N(asset::snd_time_up) + " ").size(), 1u);
    EXPECT_EQ(std::atoi(K().Lines(" create obj_timeout ")[0].c_str()), end);
    EXPECT_NE(K().Lines(" create obj_timeout ")[0].find(" 800 -186 -8"), std::string::npos);  // 456 above
    EXPECT_EQ(At(end, " stop " + N(asset::snd_clock_start)).size(), 1u);
    EXPECT_EQ(K().Var(clock, "seconds"), 0);
    EXPECT_EQ(game::Alarm(clock, 0), -1);
}

TEST_F(DayClock, ADayOfOneSecondTicksOnceAndEndsOnTheSecondTick) {
    Day(2, 1);
    EXPECT_EQ(RunToEnd(), 1 + 60);
    EXPECT_EQ(K().Lines(" sound " + N(asset::snd_time_up) + " 4 0").size(), 1u);
    EXPECT_EQ(K().Lines(" sound " + N(asset::snd_timer_a1) + " ").size(), 1u);
    for (int s : {asset::snd_timer_a2, asset::snd_timer_b1, asset::snd_timer_b2})
        EXPECT_TRUE(K().Lines(" sound " + N(s) + " ").empty()) << s;
}

TEST_F(DayClock, EachEndedDayLengthensTheNext) {
    // (day ended, its length) -> the next day's length
    const double cases[][3] = {{1, 120, 150}, {2, 150, 154}, {9, 178, 182}, {10, 182, 185},
                               {29, 240, 242}, {58, 298, 300}, {59, 300, 301}, {60, 301, 302}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Day(c[0], c[1]);
        LastSecond();
        if (c[0] == 1) game::SetAlarm(One(asset::obj_oclock), 2, 1);
        RunToEnd();
        K().Step();
        EXPECT_EQ(K().Global("day"), c[0] + 1);
        EXPECT_EQ(K().Global("time"), c[2]);
        Restart();
    }
}

TEST_F(DayClock, TheEndOfTheDayFreezesTheKitchenAddsTheCoinsOnceAndSaves) {
    Day(2, 150);
    CInstance* collecting = ThrownCoin(300, 300, -5);
    CInstance* lying = ThrownCoin(400, 300, -5);
    ASSERT_TRUE(collecting && lying);
    K().SetVar(collecting, "mode", 3);
    K().SetVar(lying, "mode", 0);
    K().SetGlobal("coins_today", 37);
    K().SetGlobal("coins", 100);
    LastSecond();
    const int end = RunToEnd();
    CInstance* timeout = One(asset::obj_timeout);
    CInstance* counter = One(asset::obj_coin_icon);
    ASSERT_TRUE(timeout && counter);
    EXPECT_EQ(K().Var(timeout, "y"), 270 - 456);
    EXPECT_EQ(K().Var(counter, "visible"), 0);
    EXPECT_EQ(K().Var(collecting, "visible"), 0);
    EXPECT_EQ(K().Var(lying, "visible"), 1);
    EXPECT_EQ(K().Var(timeout, "paused"), 0);

    // The freeze, and in the same step's alarm 1 (a higher alarm set during alarm 0 runs in the
    // same pass) the picture.
    K().Step();
    EXPECT_EQ(K().Var(timeout, "paused"), 1);
    EXPECT_EQ(K().Global("day"), 3);
    EXPECT_EQ(K().Global("time"), 154);
    EXPECT_EQ(K().Var(counter, "depth"), -20);
    EXPECT_EQ(K().Var(counter, "visible"), 1);
    EXPECT_EQ(K().Var(collecting, "visible"), 1);
    EXPECT_EQ(K().Lines(" destroy obj_coin_fly ").size(), 1u);
    EXPECT_TRUE(K().Instances(asset::obj_oclock).empty());  // frozen with the kitchen
    EXPECT_TRUE(K().Instances(asset::obj_pause).empty());
    const double picture = K().Var(timeout, "spr_surface_1");
    EXPECT_EQ(K().CallReal("sprite_exists", {picture}), 1);
    EXPECT_EQ(K().Var(timeout, "isurface"), -1);
    EXPECT_EQ(K().Var(timeout, "mode"), 0);

    // Each alarm set during a lower one's event is counted once in that same pass: set to k, it
    // fires k - 1 steps later.
    K().Step(98);
    EXPECT_EQ(K().Var(timeout, "mode"), 0);
    K().Step();
    const int drop = K().Steps();
    EXPECT_EQ(drop, end + 100);
    EXPECT_EQ(K().Var(timeout, "mode"), 1);
    K().Step(32);
    EXPECT_NE(K().Var(timeout, "vspeed"), 0);
    K().Step();  // the drop's 34th step: it rests, 457.16 lower
    EXPECT_EQ(K().Var(timeout, "vspeed"), 0);
    EXPECT_NEAR(K().Var(timeout, "y"), 270 - 456 + 457.16, 0.01);
    K().Step(120 - 33);
    EXPECT_EQ(K().Global("coins"), 100);
    EXPECT_TRUE(K().Lines(" save ").empty());
    K().Step();  // the coins, once
    EXPECT_EQ(K().Global("coins"), 137);
    EXPECT_EQ(K().Global("coins_today"), 37);
    EXPECT_EQ(At(drop + 121, " save save.dat written").size(), 1u);
    EXPECT_EQ(K().Var(counter, "draw_coins_timeout"), 1);
    K().Step(50);
    EXPECT_NE(K().Var(counter, "speed"), 0);
    K().Step();  // the 51st later run: the counter lands
    EXPECT_EQ(K().Var(counter, "speed"), 0);
    EXPECT_EQ(K().Var(counter, "x"), 690);
    EXPECT_EQ(K().Var(counter, "y"), 400);
    K().Step(5);
    const std::vector<std::string> coin = K().Lines(" create obj_timeout_coin ");
    ASSERT_EQ(coin.size(), 1u);
    EXPECT_EQ(coin[0].rfind(std::to_string(drop + 121 + 51 + 5) + " ", 0), 0u) << coin[0];
    EXPECT_EQ(V(asset::obj_timeout_coin, "xstart"), 690);
    EXPECT_EQ(V(asset::obj_timeout_coin, "ystart"), 402);
    EXPECT_EQ(V(asset::obj_timeout_coin, "depth"), -19);
    K().Step(300);
    EXPECT_EQ(K().Global("coins"), 137);
    EXPECT_EQ(K().Lines(" save ").size(), 1u);

    std::ifstream in(SaveFile());
    std::stringstream save;
    save << in.rdbuf();
    EXPECT_NE(save.str().find("\nday=3\n"), std::string::npos) << save.str();
    EXPECT_NE(save.str().find("\ntime=154\n"), std::string::npos);
    EXPECT_NE(save.str().find("\ncoins=137\n"), std::string::npos);
    EXPECT_EQ(save.str().find("coins_today"), std::string::npos);
}

TEST_F(DayClock, TheFrozenKitchenShowsUnderTheVeilAndTheBannerOnlyOnceItDrops) {
    const int end = EndOfDay();
    CInstance* timeout = One(asset::obj_timeout);
    ASSERT_NE(timeout, nullptr);
    K().Step(2);
    const std::string x1 = N(K().Global("x1")), y1 = N(K().Global("y1"));
    const std::string area = x1 + " " + y1 + " " + N(K().Global("x2")) + " " + N(K().Global("y2"));
    const std::string scale = N(K().Global("width") / K().Global("display_w")) + " " +
                              N(K().Global("height") / K().Global("display_h"));
    const std::vector<std::string> draws = At(end + 2, " draw ");
    const std::string picture = N(K().Var(timeout, "spr_surface_1"));
    std::vector<std::string> want = {"draw draw_sprite_ext " + picture + " 0 " + x1 + " " + y1 + " " + scale + " 0 16777215 1",
                                     "draw draw_set_alpha 0.55", "draw draw_rectangle_colour " + area + " 0 0 0 0 0",
                                     "draw draw_set_alpha 1"};
    auto find = [&](const std::vector<std::string>& lines, const std::vector<std::string>& seq) {
        for (size_t i = 0; i + seq.size() <= lines.size(); ++i) {
            bool all = true;
            for (size_t k = 0; k < seq.size() && all; ++k)
                all = lines[i + k].substr(lines[i + k].find(' ') + 1) == seq[k];
            if (all) return true;
        }
        return false;
    };
    EXPECT_TRUE(find(draws, want)) << ::testing::PrintToString(draws);
    EXPECT_TRUE(K().Lines("draw draw_text_transformed").empty());  // no banner before the drop
    EXPECT_TRUE(At(end, "draw draw_sprite_ext " + picture).empty());

    K().Step(98);  // the drop: eight outline copies, then the white text
    const int drop = end + 100;
    const double x = K().Var(timeout, "x"), y = K().Var(timeout, "y");
    const std::vector<std::string> texts = At(drop, "draw draw_text_transformed ");
    ASSERT_EQ(texts.size(), 9u);
    const double offsets[8][2] = {{3, 0}, {-3, 0}, {0, 7.5}, {0, -3}, {3, 7.5}, {-3, -3}, {3, -3}, {-3, 7.5}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(texts[k], std::to_string(drop) + " draw draw_text_transformed " + N(x + offsets[k][0]) + " " +
                                N(y + offsets[k][1]) + " \"The day is over\" 2.5 2.5 0");
    EXPECT_EQ(texts[8], std::to_string(drop) + " draw draw_text_transformed " + N(x) + " " + N(y) +
                            " \"The day is over\" 2.5 2.5 0");
    EXPECT_EQ(At(drop, "draw draw_set_colour " + N(0x9C8200)).size(), 1u);
    EXPECT_TRUE(At(drop - 1, "draw draw_text_transformed ").empty());

    // On a slow device the play area is black: no picture.
    K().SetGlobal("lag", 1);
    K().ClearRecord();
    K().Step();
    EXPECT_TRUE(K().Lines("draw draw_sprite_ext " + picture).empty());
    EXPECT_FALSE(K().Lines("draw draw_rectangle_colour " + area + " 0 0 0 0 0").empty());
    K().SetGlobal("lag", 0);
}

TEST_F(DayClock, OnATallScreenTheBannerRestsTenHigher) {
    Window(400, 220);
    EndOfDay();
    ASSERT_EQ(K().Global("height"), 880);
    EXPECT_EQ(V(asset::obj_timeout, "y"), 270 - 10 - 456);
}

TEST_F(DayClock, TheCoinAndThePaperShowTheDayOnPlatesAsWideAsTheirDigits) {
    EndOfDay(0);
    const int made = RunUntil(asset::obj_timeout_coin);
    ASSERT_GT(made, 0);
    CInstance* coin = One(asset::obj_timeout_coin);
    const double start = K().Var(coin, "ystart");
    K().Step(27);
    EXPECT_EQ(K().Var(coin, "mode"), 1);
    EXPECT_TRUE(K().Instances(asset::obj_timeout_paper).empty());
    K().Step();  // the Step after its 28th move
    EXPECT_EQ(K().Var(coin, "mode"), 2);
    EXPECT_NEAR(K().Var(coin, "y") - start, 95.5, 0.5);
    CInstance* paper = One(asset::obj_timeout_paper);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(K().Var(paper, "ystart"), start + 0 + (K().Var(coin, "y") - start) + 2);

    // Takings -> plate cut, through user event 0 only; the number follows coins_today every frame.
    const double takings[][2] = {{9, 88}, {10, 60}, {99, 60}, {100, 34}, {999, 34}, {1000, 7}};
    for (const auto& t : takings) {
        K().SetGlobal("coins_today", t[0]);
        K().ClearRecord();
        K().Step();
        // The number in the middle of the plate's face left of the coin.
        EXPECT_EQ(K().Lines("draw draw_text " + N(NumberX(coin, K().Var(coin, "size"))) + " " +
                            N(K().Var(coin, "y") + 4) + " " + N(t[0]))
                      .size(),
                  1u)
            << t[0];
        K().Call("event_user", {0}, coin);
        EXPECT_EQ(K().Var(coin, "size"), t[1]) << t[0];
        K().ClearRecord();
        K().Step();
        EXPECT_EQ(K().Lines("draw draw_sprite_part " + N(asset::spr_number_plate) + " 0 0 0 " + N(164 - t[1]) + " 58 " +
                            N(K().Var(coin, "x") - 164 + t[1]) + " " + N(K().Var(coin, "y") - 25))
                      .size(),
                  1u)
            << t[0];
    }

    // The paper lands in its 29th Step; its count is the customers of the day, frozen.
    K().Step(28 - 2 * 6);
    EXPECT_EQ(K().Var(paper, "mode"), 1);
    K().Step();
    EXPECT_EQ(K().Var(paper, "mode"), 2);
    EXPECT_EQ(K().Var(paper, "size"), 88);
    const double customers[][2] = {{0, 88}, {9, 88}, {10, 60}, {99, 60}, {100, 34}, {999, 34},
                                   {1000, 7}, {9999, 7}, {10000, 7}};
    CInstance* counter = One(asset::obj_coin_icon);
    for (const auto& c : customers) {
        K().SetVar(counter, "zbayen_today", c[0]);
        CInstance* p = K().Create(asset::obj_timeout_paper, 600, 300, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(K().Var(p, "size"), c[1]) << c[0];
        K().SetVar(counter, "zbayen_today", 5);
        EXPECT_EQ(K().Var(p, "zbn"), c[0]);
        // What it draws: the frozen count on a plate cut to its digits.
        K().ClearRecord();
        K().Step();
        const double px = K().Var(p, "x"), py = K().Var(p, "y");
        EXPECT_EQ(K().Lines("draw draw_text " + N(NumberX(p, c[1])) + " " + N(py + 4) + " " + N(c[0])).size(), 1u) << c[0];
        EXPECT_EQ(K().Lines("draw draw_sprite_part " + N(asset::spr_number_plate) + " 0 0 0 " + N(164 - c[1]) +
                            " 58 " + N(px - 164 + c[1]) + " " + N(py - 25))
                      .size(),
                  1u)
            << c[0];
        K().Call("instance_destroy", {double(p->id)});
    }
}

TEST_F(DayClock, TheCoinTurnsOverAndRestsBetweenTurns) {
    EndOfDay();
    // The day's counter turns over every 180 steps of the day: held resting on frame 0 here, so the
    // end of day's coin starts from it.
    CInstance* counter = One(asset::obj_coin_icon);
    ASSERT_NE(counter, nullptr);
    K().SetVar(counter, "image_index", 0);
    K().SetVar(counter, "image_speed", 0);
    game::SetAlarm(counter, 0, -1);
    ASSERT_GT(RunUntil(asset::obj_timeout_coin), 0);
    CInstance* coin = One(asset::obj_timeout_coin);
    EXPECT_EQ(K().Var(coin, "image_index"), 0);  // the counter rested on frame 0
    K().Step(28);  // lands; alarm 0 next step starts the turn
    K().Step();
    EXPECT_NEAR(K().Var(coin, "image_speed"), 0.15, 1e-6);
    int steps = 0;
    while (K().Var(coin, "image_speed") != 0 && steps < 200) K().Step(), ++steps;
    EXPECT_EQ(K().Var(coin, "image_index"), 8);
    EXPECT_NEAR(steps, 9 / 0.15, 1.5);
    // Alarm 0 is set in the step the turn ends, before that step's alarms count it down.
    K().Step(178);
    EXPECT_EQ(K().Var(coin, "image_speed"), 0);
    K().Step();
    EXPECT_NEAR(K().Var(coin, "image_speed"), -0.15, 1e-6);
}

TEST_F(DayClock, TheLabelsSlideInFadeInAndBringTheLeaveButtonOnce) {
    EndOfDay();
    const int made = RunUntil(asset::obj_timeout_txts);
    ASSERT_GT(made, 0);
    CInstance* txts = One(asset::obj_timeout_txts);
    std::vector<double> alphas = {K().Var(txts, "alpha")};
    for (int n = 0; n < 31; ++n) {
        K().Step();
        alphas.push_back(K().Var(txts, "alpha"));
    }
    EXPECT_NE(K().Var(txts, "hspeed"), 0);
    EXPECT_TRUE(K().Instances(asset::obj_timeout_leave).empty());
    // While sliding the outline draws at 0.3 of the alpha.
    EXPECT_EQ(K().Lines(std::to_string(K().Steps()) + " draw draw_set_alpha " + N(0.3 * alphas.back())).size(), 1u);
    K().Step();  // the 32nd Step
    alphas.push_back(K().Var(txts, "alpha"));
    EXPECT_EQ(K().Var(txts, "hspeed"), 0);
    EXPECT_NEAR(K().Var(txts, "x"), 736, 1);
    const std::vector<std::string> leave = K().Lines(" create obj_timeout_leave ");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(std::atoi(leave[0].c_str()), K().Steps());
    EXPECT_EQ(V(asset::obj_timeout_leave, "xstart"), 800);
    EXPECT_EQ(V(asset::obj_timeout_leave, "ystart"), 1100);
    for (int n = 0; n < 5; ++n) {
        K().Step();
        alphas.push_back(K().Var(txts, "alpha"));
    }
    EXPECT_EQ(K().Lines(" create obj_timeout_leave ").size(), 1u);
    for (size_t k = 0; k < alphas.size(); ++k) EXPECT_NEAR(alphas[k], std::min(k, size_t(34)) * 0.03, 1e-9) << k;
}

TEST_F(DayClock, TheLabelsSitBesideTheirNumbersByScript) {
    EndOfDay();
    ASSERT_GT(RunUntil(asset::obj_timeout_paper), 0);
    const double rows[3] = {V(asset::obj_coin_icon, "y"), V(asset::obj_timeout_coin, "y"),
                            V(asset::obj_timeout_paper, "y")};
    const double offsets[14] = {7, -3, -3, -3, -3, -3, -3, 2, 6, 4, 0, 0, 0, -3};
    for (int lang = 0; lang < 14; ++lang) {
        K().SetGlobal("lang", lang);
        CInstance* t = K().Create(asset::obj_timeout_txts, 1000, 0, -10);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(K().Var(t, "y1"), rows[0] + offsets[lang]) << lang;
        EXPECT_EQ(K().Var(t, "y2"), rows[1] + offsets[lang]) << lang;
        EXPECT_EQ(K().Var(t, "y3"), rows[2] + offsets[lang]) << lang;
        EXPECT_NEAR(K().Var(t, "scale"), 1.4, 1e-9);
        K().Call("instance_destroy", {}, t);
    }
}

TEST_F(DayClock, TheLeaveButtonRisesLandsAndLeavesForTheBoardOnARelease) {
    EndOfDay();
    const int made = RunUntil(asset::obj_timeout_leave);
    ASSERT_GT(made, 0);
    CInstance* leave = One(asset::obj_timeout_leave);
    CInstance* timeout = One(asset::obj_timeout);
    K().Step(14);
    EXPECT_EQ(K().Var(leave, "visible"), 0);
    EXPECT_EQ(K().Var(leave, "mode"), -1);
    EXPECT_EQ(K().Var(timeout, "txt_xscale"), 0);
    K().Step();
    EXPECT_EQ(K().Var(leave, "visible"), 1);
    EXPECT_EQ(K().Var(leave, "mode"), 0);
    EXPECT_GT(K().Var(timeout, "dance_count"), 0);  // the banner dances
    // A press while it flies does nothing.
    K().ClearRecord();
    K().Press(0, 800, K().Var(leave, "y"));
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(leave, "pressed"), 0);
    EXPECT_TRUE(K().Lines(" sound 21 ").empty());
    // It turns near 653 after 18 moves; its rise slows by 0.15 less each step until the slowing
    // is 0.5 (equal within the runtime's margin): 28 moves, resting near 719.
    int moves = 3;
    while (K().Var(leave, "mode") == 0 && moves < 100) {
        K().Step(), ++moves;
        if (moves == 18) {
            EXPECT_NEAR(K().Var(leave, "y"), 652.7, 0.5);
        }
    }
    EXPECT_EQ(moves, 29);  // the 29th step stops it without a move
    EXPECT_NEAR(K().Var(leave, "y"), 719.2, 0.01);
    EXPECT_EQ(K().Var(leave, "x"), 800);
    const double x = 800, y = K().Var(leave, "y");

    // Press, slide off, let go: the click, the leave sound, nothing else; it grows back in 3 steps.
    K().ClearRecord();
    K().Press(0, x, y);
    K().Step();
    EXPECT_EQ(K().Var(leave, "pressed"), 1);
    EXPECT_NEAR(K().Var(leave, "scale"), 0.8, 1e-9);
    K().Move(0, x, y + 300);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Lines(" sound 21 1 0 ").size(), 1u);
    EXPECT_EQ(K().Lines(" sound 22 1 0 ").size(), 1u);
    EXPECT_NE(K().Lines(" sound 22 1 0 ")[0].find(" 1.4"), std::string::npos);
    EXPECT_EQ(K().Var(leave, "pressed"), 0);
    K().Step();
    EXPECT_EQ(K().Var(leave, "scale"), 1);
    EXPECT_TRUE(K().Instances(asset::obj_fade_in).empty());

    // Press and release on it: the release click, the fade to the board, the time-up sound fading.
    K().ClearRecord();
    K().Press(0, x, y);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(leave, "pressed"), 2);
    EXPECT_EQ(K().Global("loading_to"), 3);
    EXPECT_EQ(K().Lines(" create obj_fade_in ").size(), 1u);
    EXPECT_EQ(K().Lines(" gain " + N(asset::snd_time_up) + " 0 1000").size(), 1u);
    EXPECT_EQ(K().Lines(" sound 22 1 0 ").size(), 1u);
    K().Step(3);
    EXPECT_EQ(K().Var(leave, "mode"), 2);
    K().ClearRecord();
    K().Press(0, x, y);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_TRUE(K().Lines(" sound 2").empty());
    EXPECT_TRUE(K().Lines(" create obj_fade_in ").empty());
}

TEST_F(DayClock, TheBagsPrizeIsHalfTheTakings) {
    EndOfDay(50);
    ASSERT_GT(RunUntil(asset::obj_timeout_leave), 0);  // the bags ride with it
    K().SetGlobal("thisisos", 1);
    const double cases[][2] = {{25, 12}, {27, 14}, {2, 1}, {50, 25}};
    for (const auto& c : cases) {
        K().SetGlobal("coins_today", c[0]);
        CInstance* bag = K().Create(asset::obj_timeout_bag, 700, 600, -19);
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(K().Var(bag, "prize"), c[1]) << c[0];
        K().ClearRecord();
        K().Step();
        const std::string label = "draw draw_text_transformed 709 " + N(K().Var(bag, "y") + 35) + " \"+" + N(c[1]) + "\" 1 1 0";
        EXPECT_EQ(K().Lines(label).size(), 1u) << label;
        K().Call("instance_destroy", {}, bag);
    }
    K().SetGlobal("thisisos", 0);
}

// global.day is 2 once the first day has ended.
TEST_F(DayClock, OnDayTwoTheBagMustBeOpenedAndItsPrizeAddsOnceBeforeTheDayCanBeLeft) {
    Day(1, 120);
    K().SetGlobal("thisisos", 1);  // a platform with the prize bag
    K().SetGlobal("coins_today", 4);
    K().SetGlobal("coins", 100);
    LastSecond();
    game::SetAlarm(One(asset::obj_oclock), 2, 1);
    ASSERT_GT(RunUntil(asset::obj_timeout_bag), 0);
    CInstance* leave = One(asset::obj_timeout_leave);
    CInstance* bag = One(asset::obj_timeout_bag);
    EXPECT_EQ(K().Var(leave, "x"), 900);
    EXPECT_EQ(K().Var(bag, "x"), 700);
    EXPECT_EQ(K().Var(bag, "prize"), 2);
    while (K().Var(leave, "mode") != 1 && K().Steps() < 5000) K().Step();
    EXPECT_EQ(K().Var(bag, "y"), K().Var(leave, "y"));
    EXPECT_EQ(K().Var(bag, "mode"), 1);
    K().Step(2);
    EXPECT_FALSE(K().Lines(" create obj_hint_novibrate ").empty());
    EXPECT_FALSE(K().Lines(" create obj_bag_shadow ").empty());

    // The closed bag holds the leave back: a release only rings on the bag.
    K().ClearRecord();
    Click(900, K().Var(leave, "y"));
    ASSERT_EQ(K().Lines(" create obj_circle_hint ").size(), 1u);
    EXPECT_EQ(V(asset::obj_circle_hint, "xstart"), 700);
    EXPECT_EQ(V(asset::obj_circle_hint, "ystart"), K().Var(bag, "y") + 7);
    EXPECT_EQ(V(asset::obj_circle_hint, "depth"), -21);
    EXPECT_TRUE(K().Lines(" create obj_fade_in ").empty());
    EXPECT_EQ(K().Var(leave, "pressed"), 3);
    K().Step(3);
    EXPECT_EQ(K().Var(leave, "pressed"), 0);

    // Open the bag: 30 steps later the prize flies to the coin and adds itself once.
    Click(700, K().Var(bag, "y"));
    EXPECT_EQ(K().Var(bag, "mode"), 3);
    const int prizeMade = RunUntil(asset::obj_timeout_prize);
    ASSERT_GT(prizeMade, 0);
    K().ClearRecord();
    CInstance* prize = One(asset::obj_timeout_prize);
    while (K().Var(prize, "mode") == 0 && K().Steps() < prizeMade + 500) K().Step();
    EXPECT_EQ(K().Global("coins_today"), 6);
    EXPECT_EQ(K().Global("coins"), 106);
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);
    K().Step(30);
    EXPECT_EQ(K().Global("coins_today"), 6);
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);
    EXPECT_EQ(V(asset::obj_timeout_coin, "size_add"), 0);
    // Now the release leaves.
    Click(900, K().Var(leave, "y"));
    EXPECT_EQ(K().Lines(" create obj_fade_in ").size(), 1u);
}

TEST_F(DayClock, AClickOnThePauseButtonFreezesTheKitchenAndOpensTheOverlay) {
    CInstance* pause = PauseReady();
    ASSERT_NE(pause, nullptr);
    K().ClearRecord();
    const int s = PressPause(pause);
    EXPECT_EQ(K().Var(pause, "visible"), 0);
    EXPECT_NEAR(K().Var(pause, "image_xscale"), 0.7, 1e-6);
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    for (CInstance* c : K().Instances(asset::obj_cursor)) EXPECT_EQ(K().Var(c, "visible"), 0);
    K().Step();  // s + 1: the opening, once
    EXPECT_EQ(K().Var(pause, "paused"), 1);
    EXPECT_EQ(K().Var(pause, "visible"), 1);
    EXPECT_NEAR(K().Var(pause, "image_xscale"), 0.73, 1e-6);
    EXPECT_EQ(At(s + 1, " sound " + N(asset::snd_pause_open) + " 1 0 0.5").size(), 1u);
    EXPECT_EQ(K().CallReal("sprite_exists", {K().Var(pause, "spr_surface_1")}), 1);
    EXPECT_TRUE(K().Instances(asset::obj_oclock).empty());
    const double row = K().Global("height") / 2 + K().Global("y1");
    const int buttons[] = {asset::obj_pause_resume, asset::obj_pause_restart, asset::obj_pause_leave};
    const double xs[] = {1100, 800, 500};
    for (int k = 0; k < 3; ++k) {
        CInstance* b = One(buttons[k]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(K().Var(b, "xstart"), xs[k]);
        EXPECT_EQ(K().Var(b, "ystart"), row);
        EXPECT_EQ(K().Var(b, "depth"), -14);
        EXPECT_EQ(K().Var(b, "pressed"), 0);
    }
    EXPECT_EQ(V(asset::obj_settings_gear, "x"), K().Global("x1") - 120);
    EXPECT_EQ(V(asset::obj_settings_gear, "y"), K().Global("y1") + 10);
    K().Step(30);
    EXPECT_EQ(K().Lines(" sound " + N(asset::snd_pause_open) + " ").size(), 1u);
    EXPECT_NEAR(K().Var(pause, "image_xscale"), 1, 1e-5);
    EXPECT_LE(K().Var(pause, "image_alpha"), 0);
    // The frozen kitchen under the veil, behind the buttons.
    EXPECT_FALSE(At(K().Steps(), "draw draw_set_alpha 0.55").empty());
    // A second click or Escape does nothing while the overlay is open.
    K().ClearRecord();
    PressPause(pause);
    K().Key(27);
    K().Step(3);
    EXPECT_TRUE(K().Lines(" sound " + N(asset::snd_pause_open) + " ").empty());
    EXPECT_EQ(K().Var(pause, "paused"), 1);
    EXPECT_EQ(K().Instances(asset::obj_pause_resume).size(), 1u);
}

TEST_F(DayClock, EscapeOpensThePauseTwoStepsLater) {
    CInstance* pause = PauseReady();
    K().ClearRecord();
    K().Key(27);
    K().Step();
    const int s = K().Steps();
    EXPECT_EQ(K().Var(pause, "visible"), 0);
    K().Step();
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    K().Step();
    EXPECT_EQ(K().Var(pause, "paused"), 1);
    EXPECT_EQ(At(s + 2, " sound " + N(asset::snd_pause_open) + " ").size(), 1u);
}

TEST_F(DayClock, NoPauseOverAFadeInTheLastSecondOrWhileAnotherPointerIsDown) {
    Day(2, 150);
    CInstance* pause = One(asset::obj_pause);
    ASSERT_FALSE(K().Instances(asset::obj_fade_out).empty());  // the kitchen's opening fade
    PressPause(pause);
    K().Step(2);
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    K().Step(15);
    // A second pointer holding a button.
    K().Press(1, 300, 300);
    PressPause(pause);
    K().Step(2);
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    K().Release(1);
    K().Step();
    // A click beside the button.
    Click(K().Var(pause, "x") + 200, K().Var(pause, "y") + 200);
    K().Step(2);
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    // The day's last second: neither a click nor Escape.
    LastSecond();
    PressPause(pause);
    K().Key(27);
    K().Step(2);
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    EXPECT_TRUE(K().Lines(" sound " + N(asset::snd_pause_open) + " ").empty());
}

TEST_F(DayClock, FromTwoSecondsBeforeTheEndThePauseButtonDriftsAway) {
    Day(2, 3);
    CInstance* pause = One(asset::obj_pause);
    const double x = K().Var(pause, "x");
    K().Step(119);
    EXPECT_EQ(K().Var(pause, "x"), x);
    K().Step();  // 0:02's whole tick sets alarm 4, counted in the same pass
    EXPECT_EQ(K().Var(pause, "x"), x + 1);
    K().Step(19);
    EXPECT_EQ(K().Var(pause, "x"), x + 20);
    EXPECT_NEAR(K().Var(pause, "image_alpha"), 0, 1e-6);
}

TEST_F(DayClock, TheButtonsFlyInAndResumeBringsTheDayBack) {
    CInstance* pause = PauseReady();
    K().SetGlobal("vol2", 0.8);
    K().SetGlobal("ten_sec_left", 1);
    K().SetGlobal("music", asset::snd_clock_start);
    PressPause(pause);
    K().Step();
    CInstance* resume = One(asset::obj_pause_resume);
    CInstance* leave = One(asset::obj_pause_leave);
    ASSERT_TRUE(resume && leave);
    const double place = K().Var(resume, "ystart");
    // A press while they fly in is ignored.
    Click(1100, place);
    EXPECT_EQ(K().Var(resume, "pressed"), 0);
    int steps = 3;  // the creation step moves them too
    while (K().Var(resume, "mode") == 0 && steps < 100) K().Step(), ++steps;
    EXPECT_EQ(steps, 32);
    EXPECT_NEAR(K().Var(resume, "y"), place - 0.2, 1e-3);
    EXPECT_EQ(K().Var(leave, "y"), K().Var(resume, "y"));
    EXPECT_EQ(K().Var(leave, "mode"), 1);

    // Press, leave, come back, release: nothing; the button grows back in 3 steps.
    K().ClearRecord();
    K().Press(0, 1100, place);
    K().Step();
    K().Move(0, 1100, place + 300);
    K().Step();
    K().Move(0, 1100, place);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(resume, "pressed"), 0);
    EXPECT_EQ(K().Lines(" sound 21 ").size(), 1u);
    EXPECT_EQ(K().Lines(" sound 22 ").size(), 1u);  // the leave sound only
    K().Step();
    EXPECT_EQ(K().Var(resume, "scale"), 1);
    EXPECT_EQ(K().Var(pause, "paused"), 1);

    // Resume: its sound, the music back to a quarter in the last ten seconds, then the unfreeze.
    K().ClearRecord();
    K().Press(0, 1100, place);
    K().Step();
    K().Release(0);
    K().Step();
    const int r = K().Steps();
    EXPECT_EQ(At(r, " sound " + N(asset::snd_resume) + " 1 0 0.5").size(), 1u);
    EXPECT_EQ(At(r, " gain " + N(asset::snd_clock_start) + " 0.001 0").size(), 1u);
    EXPECT_EQ(At(r, " gain " + N(asset::snd_clock_start) + " 0.2 800").size(), 1u);
    // Grown back in 3 steps, the set falls away and alarm 2 of the pause button unfreezes the day.
    K().Step(2);
    EXPECT_EQ(K().Var(pause, "paused"), 1);
    for (int n = 0; n < 40 && K().Var(pause, "paused") == 1; ++n) K().Step();
    EXPECT_EQ(K().Var(pause, "paused"), 0);
    EXPECT_LE(K().Steps(), r + 5);
    K().Step(40);
    EXPECT_EQ(K().Instances(asset::obj_oclock).size(), 1u);
    const int veil = FirstStep(" create obj_resume_fade_out "), veilGone = FirstStep(" destroy obj_resume_fade_out ");
    ASSERT_GT(veil, 0);
    EXPECT_EQ(veilGone - veil, 14);  // 15 Steps from 0.75
    EXPECT_EQ(veil, K().Steps() - 40);
    EXPECT_TRUE(K().Instances(asset::obj_pause_resume).empty());  // the fall-away ended
    EXPECT_TRUE(K().Instances(asset::obj_pause_leave).empty());
    EXPECT_EQ(FirstStep(" destroy obj_pause_resume "), FirstStep(" destroy obj_pause_leave "));
    EXPECT_NEAR(K().Var(pause, "image_alpha"), 1, 1e-6);
    // The overlay can open again.
    K().ClearRecord();
    PressPause(pause);
    K().Step();
    EXPECT_EQ(K().Var(pause, "paused"), 1);
}

TEST_F(DayClock, RestartGivesUpTheDaysCoinsAndStartsTheRoomAgain) {
    const double sprite = ReleaseOnTheOverlay(asset::obj_pause_restart);
    EXPECT_EQ(K().Global("coins_today"), 0);
    const int made = FirstStep(" create obj_restart_fade_in ");
    ASSERT_GT(made, 0);
    // The veil is opaque in its 20th step, the resume button gone by then: the room starts again.
    const int restarted = RunUntilRestart();
    EXPECT_EQ(restarted, made + 19);
    EXPECT_EQ(K().Lines(" create obj_fade_out ").size(), 1u);  // the kitchen's opening fade, again
    EXPECT_EQ(V(asset::obj_pause, "paused"), 0);
    EXPECT_EQ(K().CallReal("sprite_exists", {sprite}), 0);  // the frozen picture went with the room
}

TEST_F(DayClock, LeaveGivesUpTheDaysCoinsAndFadesToTheBoard) {
    const double sprite = ReleaseOnTheOverlay(asset::obj_pause_leave);
    EXPECT_EQ(K().Global("coins_today"), 0);
    EXPECT_EQ(K().Global("loading_to"), 3);
    EXPECT_EQ(K().Lines(" create obj_fade_in ").size(), 1u);
    for (int n = 0; n < 200 && K().Room() == asset::room_game; ++n) K().Step();
    EXPECT_NE(K().Room(), asset::room_game);
    EXPECT_EQ(K().CallReal("sprite_exists", {sprite}), 0);
}

// A fresh save has no language yet: the end of the day speaks English.
TEST_F(DayClock, BeforeALanguageIsChosenTheEndOfTheDayIsInEnglish) {
    Day(2, 150);
    K().SetGlobal("lang", -1);
    LastSecond();
    RunToEnd();
    ASSERT_GT(RunUntil(asset::obj_timeout_txts), 0);
    K().Step();
    EXPECT_EQ(K().Global("lang"), -1);
    EXPECT_FALSE(K().Lines("draw draw_text_transformed 800").empty());
    EXPECT_FALSE(K().Lines("\"The day is over\"").empty());
    EXPECT_FALSE(K().Lines("\"Today's Customers\"").empty());
}

}  // namespace

namespace {
TEST_F(DayClock, ThePausedGearSlidesInThenOpensFiveControlsAndTheVoiceSliderSingsTheMenuSong) {
    CInstance* pause = PauseReady();
    K().SetGlobal("lang", 7);
    PressPause(pause);
    ASSERT_GT(RunUntil(asset::obj_settings_gear, 30), 0);
    CInstance* gear = One(asset::obj_settings_gear);
    // Still sliding in: a tap does nothing.
    K().Press(0, K().Var(gear, "x") + 60, K().Var(gear, "y") + 20);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(gear, "clicked"), 0);
    EXPECT_TRUE(K().Instances(asset::obj_settings_sound).empty());
    K().Step(12);
    EXPECT_EQ(K().Var(gear, "x"), K().Global("x1") - 120 + 120);
    K().Press(0, K().Var(gear, "x") + 20, K().Var(gear, "y") + 20);
    K().Step();
    K().Release(0);
    K().Step(14);
    EXPECT_TRUE(K().Instances(asset::obj_settings_lang).empty());
    for (int object : {asset::obj_settings_sound, asset::obj_settings_piano, asset::obj_settings_mic,
                       asset::obj_settings_full, asset::obj_settings_exit})
        EXPECT_EQ(K().Instances(object).size(), 1u) << object;
    EXPECT_EQ(K().Var(One(asset::obj_settings_exit), "y"), K().Var(gear, "y") + 494);
    CInstance* mic = One(asset::obj_settings_mic);
    K().Press(0, K().Var(mic, "x"), K().Var(mic, "y"));
    K().Step();
    const int press = K().Steps();
    EXPECT_EQ(Lines("sound", asset::snd_mm_song_tr, press).size(), 1u);
    K().Release(0);
    K().Step();
    EXPECT_FALSE(K().CallReal("audio_is_playing", {double(asset::snd_mm_song_tr)}));

    // Resume takes the open panel away by its leaving close: the settings saved first, then the gear
    // and its controls gone 14 steps after the release.
    K().SetGlobal("vol2", 0.35);
    CInstance* resume = One(asset::obj_pause_resume);
    for (int n = 0; n < 60 && K().Var(resume, "mode") == 0; ++n) K().Step();
    K().Press(0, 1100, K().Var(resume, "ystart"));
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(gear, "leaving_room"), 1);
    std::ifstream saved(SaveFile());
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("\nvol2=0.35"), std::string::npos);
    K().Step(13);
    EXPECT_EQ(K().Instances(asset::obj_settings_gear).size(), 1u);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_settings_gear).empty());
    EXPECT_TRUE(K().Instances(asset::obj_settings_mic).empty());
}
}  // namespace
}  // namespace VH_UNITY_ID
