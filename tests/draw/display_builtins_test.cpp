// The display_* and window_* built-ins through the call gate: on the recording device without a
// window, and the cursor and screen_save_part on the GL device under the offscreen driver.
#include <SDL2/SDL.h>

#include <filesystem>
#include <string>

#include "platform/window/monitors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "tests/draw/display_save_area.h"
#include "tests/draw/draw_fixture.h"
#include "tests/gfx/image_test_support.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::CallBuiltin;
using vhgfx::Num;

LocalValue Text(const char* s) {
    LocalValue v;
    RValue_AssignString(v.get(), s);
    return v;
}

// The window sizes a test sets go back to what they were.
struct WindowSizes {
    // The initialisers read the current sizes, so creating the struct is what takes the snapshot.
    // It must be created before Window_SetSizesForTest is called, or Restore would bring back the
    // test's own sizes.
    int base[2] = {Window_BaseWidth(), Window_BaseHeight()};
    int client[2] = {Window_ClientWidth(), Window_ClientHeight()};
    void Restore() const { Window_SetSizesForTest(base[0], base[1], client[0], client[1]); }
};

// A value of another kind gives a marker text, so a comparison fails with a readable message and
// str is not read from something that is no string.
std::string TextOf(const LocalValue& v) {
    return RValue_Kind(v.get()) == KIND_STRING ? RValueString_Text(v.get()->str) : "<not a string>";
}

class DisplayBuiltins : public vhdraw::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        sizes_ = WindowSizes{};
        // The tests count on this 32 by 32 window: a request for the same size must change
        // nothing.
        Window_SetSizesForTest(32, 32, 32, 32);
        Window_ClearResizeRequest();
    }
    void TearDown() override {
        // A null pointer takes the test's monitor list away. An empty list is something else: it
        // stands for no monitors at all.
        Platform_SetMonitorsForTest(nullptr);
        Run_SetTimingMethod(1);
        Window_ClearResizeRequest();
        sizes_.Restore();
        DrawTest::TearDown();
    }
    WindowSizes sizes_;
};

TEST_F(DisplayBuiltins, SizeRequestsNeedBothSidesAndAChange) {
    Call("window_set_size", {Num(0), Num(600)});
    EXPECT_FALSE(Window_GetResizeRequest().pending) << "a side of 0 is ignored";
    Call("window_set_size", {Num(32), Num(32)});
    EXPECT_FALSE(Window_GetResizeRequest().pending) << "already that size";
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 0);

    Call("window_set_size", {Num(100), Num(80)});
    EXPECT_TRUE(Window_GetResizeRequest().pending);
    EXPECT_EQ(Window_GetResizeRequest().width, 100);
    // An accepted resize starts the countdown at 10, where the two ignored ones left it at 0.
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 10);

    // display_reset asks for the reset at the next frame; a later resize keeps that request.
    Call("display_reset", {Num(0), Num(1)});
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 1);
    // The countdown stays at 1 and does not go back up to 10, so a resize cannot put off a reset
    // that is already due.
    Call("window_set_size", {Num(120), Num(90)});
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 1);
}

TEST_F(DisplayBuiltins, StoredSettingsReadBackAsTheGameSetThem) {
    Call("display_set_timing_method", {Num(2)});
    // A refused method leaves the last good one, 2, in place. TearDown sets method 1 again.
    Call("display_set_timing_method", {Num(5)});
    EXPECT_EQ(Call("display_get_timing_method").value->real, 2) << "5 is no method";

    Call("window_set_colour", {Num(255)});
    EXPECT_EQ(Call("window_get_colour").value->real, 255) << "without the forced alpha";
    // Only the low 24 bits come back, so the top byte 0x12 is gone.
    Call("window_set_color", {Num(0x12345678)});
    EXPECT_EQ(Call("window_get_color").value->real, 0x345678);

    Call("window_set_caption", {Text("Kitchen")});
    EXPECT_EQ(TextOf(Call("window_get_caption").value), "Kitchen");
    // An empty caption is stored like any other. If it were ignored, the read would still give the
    // earlier text.
    Call("window_set_caption", {Text("")});
    EXPECT_EQ(TextOf(Call("window_get_caption").value), "");

    Call("window_set_cursor", {Num(-20)});
    EXPECT_EQ(Call("window_get_cursor").value->real, -20) << "kept though it shows nothing";

    Call("display_set_sleep_margin", {Num(4)});
    EXPECT_EQ(Call("display_get_sleep_margin").value->real, 4);
    // TearDown does not touch the sleep margin, so the test puts 10 back itself.
    Call("display_set_sleep_margin", {Num(10)});

    EXPECT_EQ(Call("window_get_visible").value->real, 1);
    for (const char* off : {"window_get_showicons", "window_get_stayontop", "window_get_sizeable",
                            "display_get_orientation"})
        EXPECT_EQ(Call(off).value->real, 0) << off;
    EXPECT_EQ(Call("display_set_ui_visibility", {Num(7)}).value->real, 0);
}

TEST_F(DisplayBuiltins, VisibleRectsListEveryMonitorWithThePartOnIt) {
    // Each entry gives left, top, right and bottom edges, not a width and height: the second
    // monitor runs from x 1920 to 3840.
    const std::vector<MonitorRect> two = {{0, 0, 1920, 1080, true}, {1920, 0, 3840, 1080, false}};
    Platform_SetMonitorsForTest(&two);
    // The answer has eight numbers for each monitor: the four edges of the part on it, then the
    // monitor's own four. This rectangle misses the first monitor, whose part is therefore all 0,
    // and 2100.7 is cut to 2100.
    const auto r = Call("window_get_visible_rects", {Num(2000), Num(100), Num(2100.7), Num(200)});
    ASSERT_EQ(r.Length(), 16);
    const double expected[16] = {0, 0, 0, 0, 0, 0, 1920, 1080, 2000, 100, 2100, 200, 1920, 0, 3840, 1080};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.At(i), expected[i]) << i;
    // Across both: each monitor gets its own part.
    const auto across = Call("window_get_visible_rects", {Num(1900), Num(0), Num(1950), Num(10)});
    // The rectangle from 1900 to 1950 is split at x 1920: index 2 is the right edge of the first
    // part, and index 8 the left edge of the second.
    EXPECT_EQ(across.At(2), 1920);
    EXPECT_EQ(across.At(8), 1920);
    const std::vector<MonitorRect> none;
    Platform_SetMonitorsForTest(&none);
    EXPECT_EQ(Call("window_get_visible_rects", {Num(0), Num(0), Num(1), Num(1)}).Length(), 0);
}

class DisplayGl : public vhdraw::DrawGlTest {
protected:
    void TearDown() override {
        // The lock and the cursor kind are put back while the display still exists, before the
        // base class takes it down.
        CallBuiltin("window_mouse_set_locked", {Num(0)});
        CallBuiltin("window_set_cursor", {Num(0)});
        DrawGlTest::TearDown();
    }
    // SDL_QUERY only asks for the state and does not change it.
    static bool CursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
};

TEST_F(DisplayGl, TheShownCursorFollowsTheKindsThatHaveOneAndTheLock) {
    // The cursor is hidden first, so that the next step can tell "left as it was" from "shown
    // again".
    CallBuiltin("window_set_cursor", {Num(-1)});
    EXPECT_FALSE(CursorShown());
    CallBuiltin("window_set_cursor", {Num(-20)});
    EXPECT_FALSE(CursorShown()) << "a kind without a cursor leaves the shown one";
    CallBuiltin("window_set_cursor", {Num(-3)});
    EXPECT_TRUE(CursorShown());

    CallBuiltin("window_mouse_set_locked", {Num(1)});
    EXPECT_FALSE(CursorShown());
    EXPECT_EQ(RValue_Kind(CallBuiltin("window_mouse_get_locked").value.get()), uint32_t(KIND_BOOL));
    // The kind is stored while the mouse is locked but takes effect only at the unlock below.
    CallBuiltin("window_set_cursor", {Num(0)});
    EXPECT_FALSE(CursorShown()) << "locked: hidden whatever the kind";
    CallBuiltin("window_mouse_set_locked", {Num(0)});
    EXPECT_TRUE(CursorShown()) << "unlocked: the stored kind's cursor";
}

class ScreenSaveGl : public vhdraw::DrawGlTest {
protected:
    void SetUp() override {
        DrawGlTest::SetUp();
        sizes_ = WindowSizes{};
        // The client area is 64 by 64, which the rectangles in the test are measured against.
        Window_SetSizesForTest(kWidth, kHeight, 64, 64);
    }
    void TearDown() override {
        sizes_.Restore();
        DrawGlTest::TearDown();
    }
    // As a member it exists before SetUp and until after TearDown, so the save folder is the
    // scratch one for the whole test.
    vhdraw::ScratchSaveArea saves_{"screen_save"};
    WindowSizes sizes_;
};

TEST_F(ScreenSaveGl, APartLeftOfTheWindowStartsAtZeroAndIsOpaque) {
    // Half-transparent red over the frame: the file must still be opaque.
    CallBuiltin("draw_clear_alpha", {Num(0x0000FF), Num(0.5)});
    // The part runs from x -10 to 40. Cutting it at 0 leaves 40 of the 50 columns, and the height
    // stays 50.
    CallBuiltin("screen_save_part", {Text("shot.png"), Num(-10), Num(0), Num(50), Num(50)});
    const auto file = saves_.Find("shot.png");
    ASSERT_TRUE(file.has_value());
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(imagetest::ReferencePng(imagetest::ReadFile(*file), &rgba, &w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 50);
    // Starting at 3 in steps of 4 visits the alpha byte of each pixel.
    for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << "pixel " << i / 4;
    EXPECT_EQ(rgba[0], 255) << "the frame's red from x 0";
    // Blue at 0 beside red at 255 also shows that the two channels were not swapped on the way to
    // the file.
    EXPECT_EQ(rgba[2], 0);

    // The whole picture: where the application surface shows in the window.
    CallBuiltin("screen_save", {Text("whole.png")});
    const auto whole = saves_.Find("whole.png");
    ASSERT_TRUE(whole.has_value());
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    ASSERT_TRUE(imagetest::ReferencePng(imagetest::ReadFile(*whole), &rgba, &w, &h));
    EXPECT_EQ(w, right - left);
    EXPECT_EQ(h, bottom - top);
    // Without this, an empty rectangle and an empty picture would agree and pass.
    EXPECT_GT(w, 0);

    // Empty after cutting, or too large to address: nothing is read or written.
    for (auto rect : {std::vector<double>{-60, 0, 50, 50}, {70, 0, 10, 10}, {0, 0, 0, 5},
                      {-2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0}}) {
        // The first ends at x -60 + 50 = -10, the second starts at 70, beyond the 64 columns, and
        // the third has no width. The last ends at -1, and the 2147483648 columns to cut off are
        // one more than a 32-bit int can hold.
        CallBuiltin("screen_save_part", {Text("none.png"), Num(rect[0]), Num(rect[1]), Num(rect[2]), Num(rect[3])});
        EXPECT_FALSE(saves_.Find("none.png").has_value()) << rect[0] << ", " << rect[2];
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
