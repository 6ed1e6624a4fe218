/*
 * The tests run from plain calculations to real windows. Size fitting, key numbers and monitor
 * choice are checked as tables of input and result. The window procedure is then fed messages
 * directly, without SDL's queue, and key and button changes are read after IO_Update latches them.
 * The last tests create offscreen windows and send a message through the real queue. Input,
 * pointer slots, the resize request and its countdown are shared by the whole process, so tests
 * reset what they use.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "platform/window/messages.h"
#include "platform/window/monitors.h"
#include "platform/window/virtual_keys.h"
#include "runner/input/input.h"
#include "runner/input/pointer_slots.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"

namespace VH_UNITY_ID {

TEST(WindowFit, FollowsTheScreenAndKeepsTheAspectWithBit4) {
    struct Case {
        int w, h;
        uint32_t flags;
        int screenW, screenH, caption;
        int wantW, wantH;
    };
    // The first row in numbers: 1080 * 1366 / 1920 is 768.4, so 768; under a caption of 31 only
    // 768 - 31 = 737 remain; 1366 * 737 / 768 is 1310.9, cut to 1310. In the second row each side
    // is clamped alone, so the aspect changes.
    const Case cases[] = {
        // 1366 wide and proportionally lower (768), then fitted under the caption: 737 high and
        // narrower by the same factor.
        {1920, 1080, 1u << 4, 1366, 768, 31, 1310, 737},
        {1920, 1080, 0, 1366, 768, 31, 1366, 737},      // without bit 4 only the clamps
        {640, 480, 1u << 4, 1366, 768, 31, 640, 480},   // fits: unchanged
        {1920, 1080, 1u << 4, 1366, 768, 0, 1366, 768}, // borderless: no caption, 768 fits
    };
    for (const Case& c : cases) {
        // The function changes the size in place, so it works on copies and the row stays intact
        // for the failure text.
        int w = c.w, h = c.h;
        Window_FitToScreen(&w, &h, c.screenW, c.screenH, c.flags, c.caption);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " flags " << c.flags;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " flags " << c.flags;
    }
    // Bit 14 is borderless and has no caption. Otherwise the height depends on the platform, so it
    // is only required to be above zero.
    EXPECT_EQ(Window_CaptionHeight(1u << 14), 0);
    EXPECT_GT(Window_CaptionHeight(0), 0);
}

// Two keys may share a number, and the extended flag tells them apart: both Ctrl keys give 17,
// with the flag set only for the right one. A scancode without a key gives 0.
TEST(VirtualKeys, ScancodesGiveTheDesktopKeyNumbers) {
    struct Case {
        SDL_Scancode scancode;
        int code;
        bool extended;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 27, false}, {SDL_SCANCODE_A, 65, false},     {SDL_SCANCODE_Z, 90, false},
        {SDL_SCANCODE_0, 48, false},      {SDL_SCANCODE_9, 57, false},     {SDL_SCANCODE_F1, 112, false},
        {SDL_SCANCODE_F12, 123, false},   {SDL_SCANCODE_LCTRL, 17, false}, {SDL_SCANCODE_RCTRL, 17, true},
        {SDL_SCANCODE_RALT, 18, true},    {SDL_SCANCODE_LSHIFT, 16, false}, {SDL_SCANCODE_LEFT, 37, true},
        {SDL_SCANCODE_KP_0, 96, false},   {SDL_SCANCODE_KP_ENTER, 13, true}, {SDL_SCANCODE_SPACE, 32, false},
        {SDL_SCANCODE_SEMICOLON, 186, false}, {SDL_SCANCODE_UNKNOWN, 0, false},
    };
    for (const Case& c : cases) {
        const PlatformVirtualKey vk = Platform_VirtualKeyFromScancode(c.scancode);
        EXPECT_EQ(vk.code, c.code) << c.scancode;
        EXPECT_EQ(vk.extended, c.extended) << c.scancode;
    }
}

// Rectangles are left, top, right, bottom. From 1800 to 2200, 120 columns lie on the first monitor
// and 280 on the second, so index 1 wins. From 1720 to 2120 each has 200. At 5000 nothing overlaps
// and the second monitor's edge at 3840 is nearest. With no monitors the result is -1.
TEST(Monitors, PickTheLargestOverlapElseTheNearest) {
    const std::vector<MonitorRect> monitors = {{0, 0, 1920, 1080, true}, {1920, 0, 3840, 1080, false}};
    EXPECT_EQ(Monitor_PickForRect(monitors, {1800, 100, 2200, 400, false}), 1);
    EXPECT_EQ(Monitor_PickForRect(monitors, {1720, 100, 2120, 400, false}), 0);  // a tie: the first
    EXPECT_EQ(Monitor_PickForRect(monitors, {5000, 0, 5100, 100, false}), 1);
    EXPECT_EQ(Monitor_PickForRect({}, {0, 0, 1, 1, false}), -1);
}

namespace {
// Sends one message to the window procedure.
void Send(WindowMessageType type, int key = 0, bool extended = false) {
    WindowMessage m;
    m.type = type;
    m.key = key;
    m.extended = extended;
    Window_HandleMessage(m);
}
// The pointer slots change as soon as this returns; pressed and released states wait for
// IO_Update.
void Touch(WindowMessageType type, int64_t id, int x, int y) {
    WindowMessage m;
    m.type = type;
    m.pointerId = id;
    m.x = x;
    m.y = y;
    Window_HandleMessage(m);
}
}  // namespace

// One modifier message sets two keys: the generic number and that of its side. The extended flag
// chooses the right side, so plain Ctrl gives 17 and 162, while extended Alt gives 18 and 165. The
// release clears both in the same way.
TEST(WindowProc, ControlAndAltSendTheGenericThenTheSideKey) {
    IO_Init();
    IO_Update();  // the first step after start-up resyncs
    Send(WindowMessageType::KeyDown, kVkControl);
    Send(WindowMessageType::KeyDown, kVkAlt, true);
    Send(WindowMessageType::KeyDown, kVkProcessKey);  // dropped
    Send(WindowMessageType::KeyDown, 242);            // dropped
    IO_Update();
    EXPECT_TRUE(IO_KeyCheckPressed(17) && IO_KeyCheckPressed(162) && !IO_KeyCheckPressed(163));
    EXPECT_TRUE(IO_KeyCheckPressed(18) && IO_KeyCheckPressed(165) && !IO_KeyCheckPressed(164));
    EXPECT_FALSE(IO_KeyCheckPressed(229) || IO_KeyCheckPressed(242));
    Send(WindowMessageType::KeyUp, kVkControl);
    IO_Update();
    EXPECT_TRUE(IO_KeyCheckReleased(17) && IO_KeyCheckReleased(162));
    // Alt was not released above, so input is started afresh for whatever test runs next.
    IO_Init();
}

TEST(WindowProc, TouchFingersTakeTheFirstFreeSlots) {
    IO_Init();
    IO_Update();
    // Fingers 100 to 103 take slots 0 to 3 in order, at x 0, 10, 20 and 30. This needs those slots
    // to be free at the start.
    for (int i = 0; i < 4; ++i) Touch(WindowMessageType::PointerDown, 100 + i, 10 * i, 5);
    const PointerSlot* slots = IO_PointerSlots();
    EXPECT_EQ(slots[3].id, 103);
    // The value does not fit a positive int32_t, so it is written unsigned and cast. An update
    // changes the low part from 3 to 2, and lifting the finger makes the whole state 0.
    EXPECT_EQ(slots[3].state, static_cast<int32_t>(0x80000003u));
    IO_Update();
    // Slots below 10 are pointer devices: down and pressed on the left button at their position.
    EXPECT_TRUE(IO_MouseButtonPressed(1, 3) && IO_MouseButtonDown(1, 3));
    EXPECT_EQ(IO_DeviceMouseX(3), 30);
    Touch(WindowMessageType::PointerUpdate, 101, 40, 50);
    EXPECT_EQ(slots[1].state, static_cast<int32_t>(0x80000002u));
    EXPECT_EQ(slots[1].x, 40);
    Touch(WindowMessageType::PointerUp, 999, 0, 0);  // unknown: nothing changes
    // The move to 40 is visible although no IO_Update has run since; the position does not wait
    // for a step as the buttons do.
    EXPECT_EQ(IO_DeviceMouseX(1), 40);
    Touch(WindowMessageType::PointerUp, 101, 40, 50);
    EXPECT_EQ(slots[1].state, 0);
    EXPECT_EQ(slots[1].id, -1);
    IO_Update();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 1) && !IO_MouseButtonDown(1, 1));
    // A press lasts one step: in the second step the finger is still down but no longer pressed.
    EXPECT_TRUE(IO_MouseButtonDown(1, 3) && !IO_MouseButtonPressed(1, 3));
    Touch(WindowMessageType::PointerDown, 200, 1, 1);  // the freed slot is reused
    EXPECT_EQ(slots[1].id, 200);
    // Every finger still down is lifted, so that later tests find the slots free.
    for (int64_t id : {100, 102, 103, 200}) Touch(WindowMessageType::PointerUp, id, 0, 0);
    IO_Init();
}

TEST(WindowProc, ResizeRequestsFollowSizeChangesOutsideFullscreen) {
    // A countdown above zero would make the first size message be ignored, so it is cleared along
    // with any old request.
    Runner_FrameTiming().displayResetCountdown = 0;
    Window_ClearResizeRequest();
    WindowMessage size;
    size.type = WindowMessageType::Size;
    size.x = 800;
    size.y = 600;
    Window_HandleMessage(size);
    EXPECT_TRUE(Window_GetResizeRequest().pending);
    EXPECT_EQ(Window_GetResizeRequest().width, 800);
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 10);
    // While the countdown runs further size changes are ignored; a minimised window asks for -1.
    Window_ClearResizeRequest();
    Window_HandleMessage(size);
    EXPECT_FALSE(Window_GetResizeRequest().pending);
    // Without this the 0 x 0 message, which means minimised, would be ignored like the one before
    // it.
    Runner_FrameTiming().displayResetCountdown = 0;
    size.x = size.y = 0;
    Window_HandleMessage(size);
    EXPECT_EQ(Window_GetResizeRequest().width, -1);
    // window_set_size to the current client size starts nothing.
    Runner_FrameTiming().displayResetCountdown = 0;
    Window_ClearResizeRequest();
    // Sets the current sizes without a real window, so that the next call asks for the size
    // already in force.
    Window_SetSizesForTest(640, 480, 640, 480);
    WindowCore_SetSize(640, 480);
    EXPECT_FALSE(Window_GetResizeRequest().pending);
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 0);
    // A zero width is refused, whatever the height.
    WindowCore_SetSize(0, 10);
    EXPECT_FALSE(Window_GetResizeRequest().pending);
    Runner_FrameTiming().displayResetCountdown = 0;
}

// Several kinds share one table entry, and -1 means that a kind has none, as for -20 and 1.
TEST(WindowCursor, KindsMapToTheTableAndUnknownKindsChangeNothing) {
    EXPECT_EQ(WindowCore_CursorIndexForKind(0), WindowCore_CursorIndexForKind(-2));
    EXPECT_EQ(WindowCore_CursorIndexForKind(-12), WindowCore_CursorIndexForKind(-21));
    EXPECT_EQ(WindowCore_CursorIndexForKind(-13), WindowCore_CursorIndexForKind(-18));
    EXPECT_EQ(WindowCore_CursorIndexForKind(-20), -1);
    EXPECT_EQ(WindowCore_CursorIndexForKind(1), -1);
    WindowCore_SetCursor(-3);
    WindowCore_SetCursor(-20);  // stored, but the shown cursor stays
    // The getter returns the kind last asked for, even when it did not change the cursor on
    // screen.
    EXPECT_EQ(WindowCore_GetCursor(), -20);
}

TEST(WindowCreate, OffscreenWindowHasTheHeaderSizeAndCaption) {
    // SDL reads this variable when its video starts, so it must be set before the window is
    // created.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    WindowCreateInfo info;
    info.width = 320;
    info.height = 200;
    info.windowFlags = 1u << 6;
    ASSERT_TRUE(Window_Create(info));
    auto* sdl = static_cast<SDL_Window*>(Window_Handle());
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(Window_BaseWidth(), 320);
    EXPECT_EQ(Window_ClientHeight(), 200);
    EXPECT_STREQ(Window_GetCaption(), "Made with Varnholt");
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Made with Varnholt");
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    // A null caption is stored as an empty string, so the getter still returns readable text.
    Window_SetCaption(nullptr);
    EXPECT_STREQ(Window_GetCaption(), "");
    Window_Destroy();

    // The same settings are used again with a name, which replaces the default caption. The
    // fullscreen bit is set too, but the request for a window overrides it.
    info.displayName = "Kavrasto";
    info.windowFlags = 1u;  // fullscreen, unless "-inawindow"
    info.inAWindow = true;
    ASSERT_TRUE(Window_Create(info));
    EXPECT_STREQ(Window_GetCaption(), "Kavrasto");
    EXPECT_FALSE(WindowCore_GetFullscreen());
    Window_Destroy();
}

TEST(WindowMessages, ThreadMessagesTravelThroughTheQueue) {
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    ASSERT_TRUE(Platform_InitVideo());
    // The negative value checks that the sign survives the trip through an SDL event.
    ASSERT_TRUE(Platform_PostThreadMessage(0x777, 5, -6));
    WindowMessage m;
    bool found = false;
    // A drain stops at the marker SDL leaves where an earlier drain began: two drains see it all.
    for (int drain = 0; drain < 2; ++drain) {
        while (Platform_PollMessage(&m)) {
            // Other events may be waiting in the shared queue, so they are skipped.
            if (m.type != WindowMessageType::Thread) continue;
            found = true;
            EXPECT_EQ(m.code, 0x777u);
            EXPECT_EQ(m.wparam, 5);
            EXPECT_EQ(m.lparam, -6);
        }
    }
    // The checks in the loop run only if the message arrives; without this one an empty queue
    // would pass.
    EXPECT_TRUE(found);
}
}  // namespace VH_UNITY_ID
