/*
 * Checks how window positions become room positions: the letterbox margins come off first, then a
 * view's camera or the plain room size does the scaling. A static map of matrices stands in for
 * the cameras, and the fixture's hook looks ids up in it. The tests set a window size, a room and
 * view ports, then compare converted points with numbers worked out by hand. Ports, hooks, sizes
 * and the current room live outside the fixture, so SetUp and TearDown both set them. Two plain
 * tests cover colour arithmetic.
 */
#include <gtest/gtest.h>

#include "runner/input/input.h"
#include <map>

#include "runner/gfx/matrix.h"
#include "runner/gfx/frame_facts.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/graphics_view.h"
#include "runner/shell/colour.h"
#include "runner/shell/room.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"

namespace VH_UNITY_ID {

namespace {
// The cameras live above the shell: the tests stand in 2D cameras by id.
std::map<int, Matrix>& Cameras() {
    static std::map<int, Matrix> cameras;
    return cameras;
}
// Stores view times projection under id, the combined form that the hook hands out. A second call
// with the same id replaces the matrix.
void Camera2D(int id, float x, float y, float w, float h) {
    Matrix view, projection;
    Graphics_BuildViewArea(x, y, w, h, 0, 1.0f, &view, &projection);
    Matrix_Multiply(&Cameras()[id], view, projection);
}
CameraHooks TestCameras() {
    // Starts from the installed hooks, so that just viewProjection changes.
    CameraHooks hooks = CameraHooks_Get();
    hooks.viewProjection = [](int32_t id, Matrix* out) {
        auto it = Cameras().find(id);
        // An id with no entry fails without touching out; UnusableViewsWriteNothing relies on this
        // with camera 99.
        if (it == Cameras().end()) return false;
        *out = it->second;
        return true;
    };
    return hooks;
}

// A 640 x 480 application surface in an 800 x 480 window: 80-pixel margins left and right.
class WindowToRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = &CameraHooks_Get();
        hooks_ = TestCameras();
        CameraHooks_Install(hooks_);
        Window_ResetViewPorts();
        Cameras().clear();
        Run_SetCurrentRoom(nullptr);
        Window_SetSizesForTest(640, 480, 800, 480);
    }
    void TearDown() override {
        Window_ResetViewPorts();
        Cameras().clear();
        Run_SetCurrentRoom(nullptr);
        Window_SetSizesForTest(0, 0, 0, 0);
        CameraHooks_Install(*saved_);
    }
    // Only the size changes: viewsEnabled and the views keep what TwoViews set, so a test that
    // wants the plain room scaling afterwards must clear the flag itself.
    void SetRoom(int width, int height) {
        room_.width = width;
        room_.height = height;
        Run_SetCurrentRoom(&room_);
    }
    // Two on-screen views: view 0 shows room (0, 0, 320, 480) in port (0, 0, 320, 480); view 1
    // shows room (1000, 0, 160, 240) in port (320, 0, 160, 240).
    void TwoViews() {
        SetRoom(2000, 480);
        room_.viewsEnabled = true;
        room_.views[0].visible = room_.views[1].visible = true;
        Camera2D(10, 0, 0, 320, 480);
        Camera2D(11, 1000, 0, 160, 240);
        // The arguments run view, room rectangle, port rectangle, camera id. Port 1 starts at x =
        // 320, where port 0 ends, so the two do not overlap.
        Window_RegisterViewPort(0, 0, 0, 320, 480, 0, 0, 320, 480, 10);
        Window_RegisterViewPort(1, 1000, 0, 160, 240, 320, 0, 160, 240, 11);
    }
    static std::pair<int, int> ToRoom(int x, int y) {
        int rx = -1, ry = -1;
        Window_ToRoom(x, y, &rx, &ry);
        return {rx, ry};
    }
    const CameraHooks* saved_ = nullptr;
    CameraHooks hooks_{};
    CRoom room_;
};
}  // namespace

TEST_F(WindowToRoomTest, WithoutARoomOnlyTheLetterboxMarginsAreTakenOff) {
    EXPECT_EQ(ToRoom(100, 50), std::make_pair(20, 50));
    EXPECT_EQ(ToRoom(40, 50), std::make_pair(-40, 50));  // in the margin: negative
    int l, t, r, b;
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    EXPECT_EQ(l, 80);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 720);
    EXPECT_EQ(b, 480);
    // A taller window gets the margins above and below instead.
    Window_SetSizesForTest(640, 480, 640, 640);
    // The width fits at scale 1, which leaves 640 - 480 = 160 spare rows: 80 above, and a bottom
    // edge at 80 + 480 = 560.
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    EXPECT_EQ(t, 80);
    EXPECT_EQ(b, 560);
    // Without keep-aspect the surface fills the window.
    Draw_SetAppSurfaceLayout({.keepAspect = false, .enabled = true});
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    EXPECT_EQ(l + t + r + b, 0 + 0 + 640 + 640);
}

TEST_F(WindowToRoomTest, ARoomWithoutViewsScalesToTheRoomSize) {
    SetRoom(1280, 960);
    // The surface point (320, 240) doubles, since 1280 / 640 and 960 / 480 are both 2.
    EXPECT_EQ(ToRoom(80 + 320, 240), std::make_pair(640, 480));
}

TEST_F(WindowToRoomTest, TheViewUnderThePointConvertsIt) {
    TwoViews();
    EXPECT_EQ(ToRoom(80 + 100, 100), std::make_pair(100, 100));
    EXPECT_EQ(Window_GetViewAt(80 + 100, 100), 0);
    // Surface x is 400, which is 80 into port 1. That view is drawn one to one, so the room x is
    // 1000 + 80.
    EXPECT_EQ(ToRoom(80 + 400, 100), std::make_pair(1080, 100));
    EXPECT_EQ(Window_GetViewAt(80 + 400, 100), 1);
    int wx, wy;
    // The way back gives a position on the application surface: 400, without the 80-pixel margin
    // that the window point 480 included.
    Window_RoomToWindow(1, 1080, 100, &wx, &wy);
    EXPECT_EQ(wx, 400);
    EXPECT_EQ(wy, 100);
}

TEST_F(WindowToRoomTest, APointInNeitherViewGoesThroughTheLowestNumberedOne) {
    TwoViews();
    // Surface (500, 400) is outside both ports: port 1 ends at x = 480 and y = 240.
    EXPECT_EQ(Window_GetViewAt(80 + 500, 400), -1);
    EXPECT_EQ(ToRoom(80 + 500, 400), std::make_pair(500, 400));  // view 0 extended past its port
    // A view drawn to a surface, or an invisible one, is not a candidate.
    room_.views[0].surface = 3;
    // The point is inside port 0, and port 1 does not cover it, so nothing is left to find.
    EXPECT_EQ(Window_GetViewAt(80 + 100, 100), -1);
}

TEST_F(WindowToRoomTest, AMinimisedWindowNeverDividesByZero) {
    TwoViews();
    Window_SetSizesForTest(640, 480, 0, 0);
    int rx = 7, ry = 7;
    EXPECT_FALSE(Window_ViewToRoom(0, 10, 10, &rx, &ry));
    EXPECT_EQ(rx, 7);
    EXPECT_EQ(Window_GetViewAt(10, 10), -1);
    // The result is not compared: with no usable view, the call only has to return.
    Window_ToRoom(10, 10, &rx, &ry);
    room_.viewsEnabled = false;  // no views: by room size
    SetRoom(100, 100);
    EXPECT_EQ(ToRoom(10, 10), std::make_pair(0, 0));
    Window_SetSizesForTest(0, 0, 0, 0);  // nor a zero base size
    EXPECT_EQ(ToRoom(10, 10), std::make_pair(0, 0));
}

TEST_F(WindowToRoomTest, UnusableViewsWriteNothing) {
    TwoViews();
    int rx = 7, ry = 7;
    for (int view : {-1, 2, 32}) EXPECT_FALSE(Window_ViewToRoom(view, 10, 10, &rx, &ry)) << view;
    Window_RegisterViewPort(2, 0, 0, 10, 10, 0, 0, 0, 10, 10);  // zero-size port
    // Camera 10 exists, so the zero port width alone makes this fail.
    EXPECT_FALSE(Window_ViewToRoom(2, 10, 10, &rx, &ry));
    Window_RegisterViewPort(3, 0, 0, 10, 10, 0, 0, 10, 10, 99);  // unknown camera
    EXPECT_FALSE(Window_ViewToRoom(3, 10, 10, &rx, &ry));
    EXPECT_EQ(rx, 7);
    // Ports that cannot convert still count, hence views 0 to 3. Removing view 3 twice lowers the
    // count once.
    EXPECT_EQ(Window_ActiveViewPortCount(), 4);
    Window_UnregisterViewPort(3);
    Window_UnregisterViewPort(3);
    EXPECT_EQ(Window_ActiveViewPortCount(), 3);
}

TEST_F(WindowToRoomTest, MouseDevicesConvertThroughTheViews) {
    TwoViews();
    WindowMessage move;
    move.type = WindowMessageType::MouseMove;
    move.x = 80 + 400;
    move.y = 100;
    Window_HandleMessage(move);
    IO_Update();
    EXPECT_EQ(Window_MouseRoomX(0), 1080);
    EXPECT_EQ(Window_MouseRoomY(0), 100);
    EXPECT_EQ(Window_MouseRoomX(10), 0);
    EXPECT_EQ(Window_ViewMouseGetX(0), 400);  // through view 0 whatever the port
    Run_SetCurrentRoom(nullptr);
    // Window_ToRoom without a room would still take off the margin and give 400.
    EXPECT_EQ(Window_MouseRoomX(0), 480);  // no room: the raw window position
}

TEST(Colour, MergeMultiplyAndBytes) {
    const uint32_t a = 0x102030, b = 0xF0E0D0;
    EXPECT_EQ(Colour_Merge(a, b, 0), a);
    EXPECT_EQ(Colour_Merge(a, b, 1), b);
    EXPECT_EQ(Colour_Merge(0x000000, 0x0000FF, 0.5), 0x000080u);  // rint(127.5) is 128
    EXPECT_EQ(Colour_Multiply(0xFFFFFF, a), a);
    EXPECT_EQ(Colour_Multiply(0x808080, 0x0000FF), 0x000080u);
    uint8_t bytes[3];
    // The lowest byte is stored first, which is red in the colours used below.
    Colour_StoreBytes(bytes, 0x123456);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(Colour_FromBytes(bytes), 0x123456u);
}

TEST(Colour, HsvConversions) {
    struct Case {
        uint32_t colour;
        double h, s, v;
    };
    // Hue runs from 0 to 255 instead of degrees: 120 / 360 * 255 = 85 and 240 / 360 * 255 = 170.
    const Case cases[] = {
        {0x0000FF, 0, 255, 255},       // red
        {0x00FF00, 85, 255, 255},      // green: 120 degrees
        {0xFF0000, 170, 255, 255},     // blue: 240 degrees
        {0x808080, 0, 0, 128},         // grey: no hue
        {0x000000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ColourHSV hsv = Colour_ToHSV(c.colour);
        EXPECT_NEAR(hsv.h, c.h, 0.01) << std::hex << c.colour;
        EXPECT_NEAR(hsv.s, c.s, 0.01) << std::hex << c.colour;
        EXPECT_NEAR(hsv.v, c.v, 0.51) << std::hex << c.colour;
        EXPECT_EQ(Colour_FromHSV(Colour_MakeHSV(hsv.h, hsv.s, hsv.v)), c.colour) << std::hex << c.colour;
    }
    // Hue 255 is the full circle and so the same as hue 0, whatever the saturation.
    for (double s : {0.0, 100.0, 255.0})
        EXPECT_EQ(Colour_FromHSV({255, s, 200}), Colour_FromHSV({0, s, 200})) << s;
    const ColourHSV clamped = Colour_MakeHSV(300, -4, 256);
    EXPECT_EQ(clamped.h, 255);
    EXPECT_EQ(clamped.s, 0);
    EXPECT_EQ(clamped.v, 255);
}

TEST_F(WindowToRoomTest, TheCurrentRoomIsWhatPositionsConvertInto) {
    CRoom room;
    room.width = 1280;
    room.height = 960;
    Run_SetCurrentRoom(&room);
    EXPECT_EQ(ToRoom(400, 240), std::make_pair(640, 480));
    // Also drops the pointer to the local room before that room is destroyed.
    Run_SetCurrentRoom(nullptr);
    EXPECT_EQ(ToRoom(400, 240), std::make_pair(320, 240));
}
}  // namespace VH_UNITY_ID
