// Pointer buttons as latched for the step, and pointer positions in room coordinates.
#include "runner/sys/pointer_builtins.h"

#include "runner/input/input.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/camera_wiring.h"
#include "runner/shell/room.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;

// Window-to-room conversion reads the cameras through the wiring's hooks.
[[gnu::used]] const CameraHooks& (*const g_cameras)() = Camera_ShellHooks;

// One message through the window procedure.
void Send(WindowMessageType type, int x, int y, int button = 0, int64_t pointerId = 0) {
    WindowMessage m;
    m.type = type;
    m.x = x;
    m.y = y;
    m.button = button;
    m.pointerId = pointerId;
    Window_HandleMessage(m);
}

class PointerBuiltinsTest : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        SystemRowsTest::SetUp();
        IO_Init();
        IO_Update();  // the first step after start-up resyncs
        Window_ResetViewPorts();
        CameraManager::Reset();
        Run_SetCurrentRoom(nullptr);
        Window_SetSizesForTest(640, 480, 640, 480);
    }
    void TearDown() override {
        IO_Init();
        Window_ResetViewPorts();
        CameraManager::Reset();
        Run_SetCurrentRoom(nullptr);
        Window_SetSizesForTest(0, 0, 0, 0);
        SystemRowsTest::TearDown();
    }
    static double Pressed(double device, double button) {
        return Call("device_mouse_check_button_pressed", {Num(device), Num(button)}).real;
    }
    static double Released(double device, double button) {
        return Call("device_mouse_check_button_released", {Num(device), Num(button)}).real;
    }
};

TEST_F(PointerBuiltinsTest, ButtonArgumentSelectsOneButtonNoneOrAny) {
    Send(WindowMessageType::ButtonDown, 10, 10, 2);  // the right button: the system mouse, device 0
    IO_Update();
    struct Case {
        double device, button, expected;
    };
    const Case cases[] = {
        {0, 2, 1}, {0, 1, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0},  // one button
        {0, 0, 0}, {0, -1, 1},                                   // none / any
        {1, 0, 1}, {1, -1, 0},                                   // a device where nothing went down
        {0, 6, 0}, {0, -2, 0},                                   // other button values
        {10, -1, 0}, {-1, 0, 0},                                 // devices outside 0..9
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pressed(c.device, c.button), c.expected) << "device " << c.device << " button " << c.button;
    EXPECT_EQ(Released(0, 2), 0);
    Send(WindowMessageType::ButtonUp, 10, 10, 2);
}

TEST_F(PointerBuiltinsTest, EdgesLastOneStepAndAreLatchedAtTheInputPhase) {
    Send(WindowMessageType::ButtonDown, 5, 5, 1);
    EXPECT_EQ(Pressed(0, 1), 0);  // not before the step's input phase
    IO_Update();
    EXPECT_EQ(Pressed(0, 1), 1);
    EXPECT_EQ(Pressed(0, 1), 1);  // every call of the step sees the same state
    Send(WindowMessageType::ButtonUp, 5, 5, 1);
    EXPECT_EQ(Released(0, 1), 0);
    IO_Update();
    EXPECT_EQ(Pressed(0, 1), 0);
    EXPECT_EQ(Released(0, 1), 1);
    EXPECT_EQ(Released(0, -1), 1);
    EXPECT_EQ(Released(0, 0), 0);
    IO_Update();
    EXPECT_EQ(Released(0, 1), 0);
    EXPECT_EQ(Released(0, 0), 1);
}

TEST_F(PointerBuiltinsTest, PositionsAreWholeRoomCoordinatesThroughTheScrolledView) {
    // View 0 shows room (200, 100, 320, 240) in a 640 x 480 port: half a room pixel per window pixel.
    CRoom room;
    room.width = room.height = 2000;
    room.viewsEnabled = true;
    room.views[0].visible = true;
    CCamera* camera = CameraManager::CreateCamera();
    camera->viewX = 200, camera->viewY = 100, camera->viewWidth = 320, camera->viewHeight = 240;
    camera->RebuildMatrices();
    room.views[0].camera = camera->id;
    Run_SetCurrentRoom(&room);
    Window_RegisterViewPort(0, 200, 100, 320, 240, 0, 0, 640, 480, camera->id);
    // Two touch points take slots (devices) 0 and 1, a third device 2.
    Send(WindowMessageType::PointerDown, 1, 1, 0, 7);
    Send(WindowMessageType::PointerDown, 2, 2, 0, 8);
    Send(WindowMessageType::PointerDown, 102, 52, 0, 9);
    IO_Update();
    EXPECT_EQ(Call("device_mouse_x", {Num(2)}).real, 251);
    EXPECT_EQ(Call("device_mouse_y", {Num(2)}).real, 126);
    EXPECT_EQ(IO_DeviceMouseX(2), 102);  // the window position
    EXPECT_EQ(IO_DeviceMouseY(2), 52);
    for (double device : {10.0, -1.0}) {
        EXPECT_EQ(Call("device_mouse_x", {Num(device)}).real, 0);
        EXPECT_EQ(Call("device_mouse_y", {Num(device)}).real, 0);
    }
    EXPECT_EQ(IO_DeviceMouseX(10), 0);
    for (int64_t id : {7, 8, 9}) Send(WindowMessageType::PointerUp, 0, 0, 0, id);
    Run_SetCurrentRoom(nullptr);
}

TEST_F(PointerBuiltinsTest, OutsideARoomThePositionIsTheWindowPosition) {
    Send(WindowMessageType::MouseMove, 33, 44);
    IO_Update();
    EXPECT_EQ(Call("device_mouse_x", {Num(0)}).real, 33);
    EXPECT_EQ(Call("device_mouse_y", {Num(0)}).real, 44);
}
}  // namespace
}  // namespace VH_UNITY_ID
