// GUI settings, the window-to-GUI transform, the application-surface switches and the game speed.
#include "runner/sys/gui_settings.h"

#include <SDL2/SDL.h>

#include "runner/gfx/frame_facts.h"
#include "runner/gfx/view.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/window.h"
#include "runner/sys/display_dpi.h"
#include "runner/sys/game_speed_builtin.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;

// A 640 x 480 application surface filling a 640 x 480 window.
class GuiBuiltinsTest : public systest::SystemRowsTest {
protected:
    // The settings, switches, GUI-pass flag and window sizes are shared by the whole process, so
    // each test starts from known values. The resets follow the base setup, and TearDown undoes
    // them before the base teardown.
    void SetUp() override {
        SystemRowsTest::SetUp();
        Gui_ResetSettings();
        AppSurface_ResetSwitches();
        Draw_SetInGUIPass(false);
        Draw_SetAppSurfaceLayout({.keepAspect = true, .enabled = true});
        Window_SetSizesForTest(640, 480, 640, 480);
    }
    void TearDown() override {
        Gui_ResetSettings();
        AppSurface_ResetSwitches();
        Draw_SetInGUIPass(false);
        Window_SetSizesForTest(0, 0, 0, 0);
        SystemRowsTest::TearDown();
    }
    // An unset scale is 1, while an unset offset is marked by 2147483648 (two to the power 31,
    // exact as a float). That keeps an offset of 0 apart from one that was not given.
    static void ExpectUnsetScaleAndOffsets(const GuiSettings& g) {
        EXPECT_EQ(g.xScale, 1.0f);
        EXPECT_EQ(g.yScale, 1.0f);
        EXPECT_EQ(g.xOffset, 2147483648.0f);
        EXPECT_EQ(g.yOffset, 2147483648.0f);
    }
};

TEST_F(GuiBuiltinsTest, SetSizeClearsMaximiseAndResetsScalesAndOffsets) {
    Call("display_set_gui_maximise", {Num(2), Num(3), Num(10), Num(20)});
    // A reference to the live settings, so the checks after the next call see its changes without
    // fetching them again.
    const GuiSettings& g = Gui_Settings();
    EXPECT_TRUE(g.maximised);
    EXPECT_EQ(g.width, -1);
    EXPECT_EQ(g.xScale, 2.0f);
    EXPECT_EQ(g.yScale, 3.0f);
    EXPECT_EQ(g.xOffset, 10.0f);
    EXPECT_EQ(g.yOffset, 20.0f);
    Call("display_set_gui_size", {Num(320), Num(240)});
    EXPECT_FALSE(g.maximised);
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);
    ExpectUnsetScaleAndOffsets(g);
}

TEST_F(GuiBuiltinsTest, MaximiseStoresOnlyWhatIsGivenAndNotAMinusOnePair) {
    struct Case {
        std::vector<double> args;
        float xScale, yScale, xOffset, yOffset;
    };
    constexpr float U = kGuiOffsetUnset;
    // The arguments are taken in pairs, first scales and then offsets. A pair of two -1 leaves its
    // fields as they were, which lets a game give offsets without scales. A single argument sets
    // the x scale and leaves y at 1.
    const Case cases[] = {
        {{}, 1, 1, U, U},
        {{-1, -1}, 1, 1, U, U},
        {{2}, 2, 1, U, U},
        {{-1, -1, 5, 6}, 1, 1, 5, 6},
        {{2, 3, -1, -1}, 2, 3, U, U},
        {{-1, 2}, -1, 2, U, U},  // only a pair of -1 is skipped
    };
    for (const Case& c : cases) {
        // Setting a size first clears the scales, the offsets and the maximise flag, so a case
        // cannot pass on values left by the one before.
        Call("display_set_gui_size", {Num(100), Num(100)});
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Num(a));
        // The z spelling is called here and the s spelling in the test above; both names reach the
        // same settings.
        Call("display_set_gui_maximize", args);
        const GuiSettings& g = Gui_Settings();
        EXPECT_TRUE(g.maximised);
        EXPECT_EQ(g.width, -1);
        EXPECT_EQ(g.height, -1);
        EXPECT_EQ(g.xScale, c.xScale) << c.args.size();
        EXPECT_EQ(g.yScale, c.yScale) << c.args.size();
        EXPECT_EQ(g.xOffset, c.xOffset) << c.args.size();
        EXPECT_EQ(g.yOffset, c.yOffset) << c.args.size();
    }
}

TEST_F(GuiBuiltinsTest, TheGuiViewIsRebuiltOnlyDuringTheGuiPass) {
    // Zeroes the view, so that a right edge of 0 after the first call means nothing was written.
    View_State() = ViewState{};
    Call("display_set_gui_size", {Num(320), Num(240)});
    EXPECT_EQ(View_State().right, 0.0f) << "outside the GUI pass nothing is rebuilt";
    Draw_SetInGUIPass(true);
    Call("display_set_gui_size", {Num(320), Num(240)});
    // The culling rectangle is the window in GUI coordinates.
    EXPECT_EQ(View_State().left, 0.0f);
    EXPECT_EQ(View_State().top, 0.0f);
    EXPECT_EQ(View_State().right, 320.0f);
    EXPECT_EQ(View_State().bottom, 240.0f);
    // Twice the scale on a 640 x 480 window is again 320 x 240 in GUI units, now worked out from
    // the scale and not from a set size.
    Call("display_set_gui_maximise", {Num(2), Num(2)});
    EXPECT_EQ(View_State().right, 320.0f);
    EXPECT_EQ(View_State().bottom, 240.0f);
    // The view state is shared and not reset by TearDown, so the test clears it itself.
    View_State() = ViewState{};
}

TEST_F(GuiBuiltinsTest, WindowToGuiFollowsTheSizeOrTheMaximisedScaleAndOffset) {
    auto gui = [](int x, int y) {
        float gx = 0, gy = 0;
        Window_ToGUI(x, y, &gx, &gy);
        return std::make_pair(gx, gy);
    };
    EXPECT_EQ(gui(320, 240), std::make_pair(320.0f, 240.0f));  // the application surface's size
    Gui_SetSize(320, 240);
    // With a size set, the window position is scaled by GUI size over surface size: 320 * 320 /
    // 640 is 160.
    EXPECT_EQ(gui(320, 240), std::make_pair(160.0f, 120.0f));
    EXPECT_EQ(Window_ToGUIX(640, 0), 320.0f);
    EXPECT_EQ(Window_ToGUIY(0, 480), 240.0f);
    // Maximised without offsets the origin is the window's top-left corner.
    const double scale[] = {2, 4};
    // The first argument is the number of values that follow. Maximised, the position is divided
    // by the scale: 320 / 2 and 240 / 4.
    Gui_SetMaximise(2, scale);
    EXPECT_EQ(gui(320, 240), std::make_pair(160.0f, 60.0f));
    const double scaleAndOffset[] = {2, 4, 100, 40};
    Gui_SetMaximise(4, scaleAndOffset);
    // The offset is taken off before the division: (320 - 100) / 2 is 110 and (240 - 40) / 4 is
    // 50.
    EXPECT_EQ(gui(320, 240), std::make_pair(110.0f, 50.0f));
    // With letterbox margins (a wider window) the margin is left of GUI x 0.
    Gui_SetSize(320, 240);
    // The 640 wide picture keeps its aspect in an 800 wide window, which leaves (800 - 640) / 2 =
    // 80 pixels on each side.
    Window_SetSizesForTest(640, 480, 800, 480);
    EXPECT_EQ(gui(80, 480), std::make_pair(0.0f, 240.0f));
    // A GUI size of 0 counts as unset: the application surface's size, never a division by zero.
    Window_SetSizesForTest(640, 480, 640, 480);
    Gui_SetSize(0, 0);
    EXPECT_EQ(gui(320, 240), std::make_pair(320.0f, 240.0f));
}

TEST_F(GuiBuiltinsTest, ApplicationSurfaceSwitches) {
    EXPECT_EQ(Call("application_surface_is_enabled").kind, KIND_BOOL);
    EXPECT_EQ(Call("application_surface_is_enabled").real, 1.0);
    // The switch takes a real, and values up to one half count as false: 0.4 and 0.5 turn a switch
    // off and 0.6 turns it on.
    Call("application_surface_enable", {Num(0.4)});
    EXPECT_EQ(Call("application_surface_is_enabled").real, 0.0);
    const AppSurfaceSwitches& s = AppSurface_Switches();
    EXPECT_EQ(s.restoreWidth, 640);  // taken while it was still enabled
    EXPECT_EQ(s.restoreHeight, 480);
    // The window grows while the surface is disabled. Enabling must not take the new size over the
    // one saved at the moment of disabling.
    Window_SetSizesForTest(800, 600, 800, 600);
    Call("application_surface_enable", {Num(1)});  // disabled: the restore size stays
    EXPECT_EQ(s.restoreWidth, 640);
    EXPECT_TRUE(s.enabled);
    Call("application_surface_draw_enable", {Num(0.5)});
    EXPECT_FALSE(s.drawEnabled);
    Call("application_surface_draw_enable", {Num(0.6)});
    EXPECT_TRUE(s.drawEnabled);
}

TEST(GameSpeed, StepsPerSecondMicrosecondsPerStepOrZeroWithoutASpeed) {
    // The speed is shared with other tests, so it is saved here and put back at the end, with 0
    // standing for no fixed speed.
    const bool hadSpeed = GameClock::HasFixedSpeed();
    const double old = GameClock::GetFPS();
    GameClock::SetFPS(40);
    EXPECT_EQ(Game_GetSpeed(0), 40);
    // Type 1 gives microseconds per step: 1000000 / 40 is 25000. Without a speed the answer is 0,
    // which avoids a division by zero, and a type other than 0 and 1 gives 0 too.
    EXPECT_EQ(Game_GetSpeed(1), 25000);
    EXPECT_EQ(Game_GetSpeed(2), 0);
    GameClock::SetFPS(0);
    EXPECT_EQ(Game_GetSpeed(0), 0);
    EXPECT_EQ(Game_GetSpeed(1), 0);
    GameClock::SetFPS(hadSpeed ? old : 0);
}
}  // namespace

TEST(DisplayDpi, NinetySixWhenTheSystemCannotSay) {
    // The fallback of 96 can be checked only while SDL video is off. Another test in the same
    // process may have started it, and then the real display's value is returned.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "a video subsystem answers for itself";
    EXPECT_EQ(Display_GetDpiX(), 96.0f);
    EXPECT_EQ(Display_GetDpiY(), 96.0f);
}
}  // namespace VH_UNITY_ID
