// A window whose size changes while a room shows (a player drags its frame, fullscreen goes on or
// off): in the next step the view is fitted to the new window and the room's layout stands as it
// stands in a window made at that size from the start, for the menu, the board, the shop and the
// kitchen (where the pause overlay's frozen picture keeps to the view it was taken of).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

struct Size {
    int width, height;
};
constexpr Size kFirst = {1600, 900}, kThen = {2560, 1080};

// A room by its code for scr_fade_in, and the objects whose places (and scales) make its layout.
struct Room {
    const char* name;
    int code;
    std::vector<int> layout;
};

class ScreenFit : public KitchenTest, public ::testing::WithParamInterface<Room> {
protected:
    // The room entered as the game enters it, in a window of `size`, 40 steps in.
    void Enter(Size size) {
        K().Window(size.width, size.height);
        K().Seed(5);
        K().Boot();
        Until([&] { return K().Room() != asset::room_start; });
        K().SetGlobal("lang", 1);
        K().SetGlobal("day", 3);
        K().SetGlobal("coins", 500);
        ASSERT_TRUE(K().Goto(GetParam().code));
        K().Step(40);
    }
    // The layout's places, one line per instance, and the view.
    std::string Layout() {
        std::ostringstream out;
        for (const char* g : {"width", "height", "x1", "y1", "x2", "y2", "display_w", "display_h"})
            out << g << " " << K().Global(g) << "\n";
        for (int object : GetParam().layout)
            for (CInstance* i : K().Instances(object))
                out << object << " " << K().Var(i, "x") << " " << K().Var(i, "y") << " " << K().Var(i, "image_xscale")
                    << " " << K().Var(i, "image_yscale") << "\n";
        return out.str();
    }
};

TEST_P(ScreenFit, TheNextStepShowsTheLayoutOfAWindowMadeAtTheNewSize) {
    Enter(kThen);
    K().Step();  // as many steps as the resized window's run takes
    const std::string made = Layout();
    Restart();
    Enter(kFirst);
    ASSERT_NE(Layout(), made) << "the two windows give the room the same layout";
    K().ResizeWindow(kThen.width, kThen.height);
    K().Step();
    EXPECT_EQ(K().CallReal("window_get_width", {}), kThen.width);
    EXPECT_EQ(Layout(), made);
}

const Room kRooms[] = {
    {"menu", 2, {asset::obj_mm, asset::obj_mm_enter, asset::obj_settings_gear}},
    {"board", 3,
     {asset::obj_board, asset::obj_board_play, asset::obj_board_shop, asset::obj_board_home, asset::obj_calendar,
      asset::obj_settings_gear, asset::obj_save_reset}},
    {"shop", 5,
     {asset::obj_shop_click, asset::obj_shop_tag, asset::obj_shop_arrow, asset::obj_shop_back,
      asset::obj_shop_coin_icon, asset::obj_shop_rightwall}},
    {"kitchen", 4, {asset::obj_pause, asset::obj_coin_icon, asset::obj_oclock}},
};
INSTANTIATE_TEST_SUITE_P(Rooms, ScreenFit, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<Room>& info) { return std::string(info.param.name); });

class KitchenWindow : public KitchenTest {
protected:
    // Day 2's kitchen in a window of `size`, 60 steps in.
    void Open(Size size) {
        K().Window(size.width, size.height);
        K().NullDevice(false);
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("lang", 1);
        K().Start();
        K().Step(60);
    }
    // The pause button pressed until the kitchen is frozen; the button.
    CInstance* Pause() {
        CInstance* pause = K().Instances(asset::obj_pause).at(0);
        for (int tries = 0; tries < 20 && K().Var(pause, "paused") == 0; ++tries) {
            K().Press(0, K().Var(pause, "x"), K().Var(pause, "y"));
            K().Step();
            K().Release(0);
            K().Step(5);
        }
        EXPECT_EQ(K().Var(pause, "paused"), 1);
        K().Step(30);
        return pause;
    }
};

// The kitchen paused, then its window made wide: the frozen picture is drawn where the view stood
// when it was taken, at the scale that covers that view, the veil (and the black under it) covers
// the whole new view, and the overlay's settings gear keeps to the new view's corner.
TEST_F(KitchenWindow, APausedKitchensPictureKeepsToItsViewInAResizedWindow) {
    Open(kFirst);
    CInstance* pause = Pause();
    ASSERT_EQ(K().Var(pause, "paused"), 1);
    const double x1 = K().Global("x1"), y1 = K().Global("y1"), width = K().Global("width"), height = K().Global("height");
    const double picture = K().Var(pause, "spr_surface_1");
    ASSERT_EQ(K().CallReal("sprite_exists", {picture}), 1);

    K().ResizeWindow(kThen.width, kThen.height);
    K().ClearRecord();
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    ASSERT_EQ(K().Global("display_w"), kThen.width);
    bool drawn = false, veiled = false;
    for (const std::string& line : K().Lines(" draw draw_")) {
        std::istringstream words(line);
        std::string step, draw, name;
        words >> step >> draw >> name;
        std::vector<double> a;
        for (double v; words >> v;) a.push_back(v);
        if (name == "draw_sprite_ext" && a.size() >= 6 && a[0] == picture) {
            drawn = true;
            EXPECT_EQ(a[2], x1);
            EXPECT_EQ(a[3], y1);
            EXPECT_NEAR(a[4] * K().CallReal("sprite_get_width", {picture}), width, 1e-6);
            EXPECT_NEAR(a[5] * K().CallReal("sprite_get_height", {picture}), height, 1e-6);
        }
        if (name == "draw_rectangle_colour" && a.size() >= 4 && std::abs(a[0] - K().Global("x1")) < 1e-3 &&
            std::abs(a[1] - K().Global("y1")) < 1e-3 && std::abs(a[2] - K().Global("x2")) < 1e-3 &&
            std::abs(a[3] - K().Global("y2")) < 1e-3)
            veiled = true;
    }
    EXPECT_TRUE(drawn) << "the picture was not drawn";
    EXPECT_TRUE(veiled) << "the veil does not cover the new view";
    // The overlay's gear keeps to the new view's corner.
    for (CInstance* gear : K().Instances(asset::obj_settings_gear))
        EXPECT_EQ(K().Var(gear, "y"), K().Global("y1") + 10);
}

// The window resized while the day is paused (the clock and the counter asleep): once resumed, the
// pause button, the counter beside it and the clock stand where a resize in the running day puts them.
TEST_F(KitchenWindow, AResizeWhilePausedLeavesTheResumedDaysClockAndCounterInPlace) {
    const auto places = [&] {
        std::ostringstream out;
        for (int object : {asset::obj_pause, asset::obj_coin_icon, asset::obj_oclock})
            for (CInstance* i : K().Instances(object))
                out << object << " " << K().Var(i, "x") << " " << K().Var(i, "y") << "\n";
        return out.str();
    };
    Open(kFirst);
    const std::string first = places();
    K().ResizeWindow(kThen.width, kThen.height);
    K().Step();
    const std::string running = places();
    ASSERT_NE(running, first);
    Restart();

    Open(kFirst);
    CInstance* pause = Pause();
    K().ResizeWindow(kThen.width, kThen.height);
    K().Step();
    Resume(pause);
    EXPECT_EQ(places(), running);
}

}  // namespace
}  // namespace VH_UNITY_ID
