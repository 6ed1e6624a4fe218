// Pointer buttons as latched for the step, and pointer positions in room coordinates.
#include "runner/sys/pointer_builtins.h"

#include "runner/shell/standins/input.h"
#include "runner/shell/standins/room_views.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace {
using systest::Num;

class PointerBuiltinsTest : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        SystemRowsTest::SetUp();
        IO_Init();
        Window_ResetViewPorts();
        Camera_ClearAll();
        RoomViews_SetRoom(false, 0, 0);
        Window_SetSizesForTest(640, 480, 640, 480);
    }
    void TearDown() override {
        IO_Init();
        Window_ResetViewPorts();
        Camera_ClearAll();
        RoomViews_SetRoom(false, 0, 0);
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
    IO_HandleMouseDown(2, 10, 10, 1);  // right button of device 1
    IO_UpdateInput();
    struct Case {
        double device, button, expected;
    };
    const Case cases[] = {
        {1, 2, 1}, {1, 1, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0},  // one button
        {1, 0, 0}, {1, -1, 1},                                   // none / any
        {0, 0, 1}, {0, -1, 0},                                   // a device where nothing went down
        {1, 6, 0}, {1, -2, 0},                                   // other button values
        {10, -1, 0}, {-1, 0, 0},                                 // devices outside 0..9
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pressed(c.device, c.button), c.expected) << "device " << c.device << " button " << c.button;
    EXPECT_EQ(Released(1, 2), 0);
}

TEST_F(PointerBuiltinsTest, EdgesLastOneStepAndAreLatchedAtTheInputPhase) {
    IO_HandleMouseDown(1, 5, 5, 0);
    EXPECT_EQ(Pressed(0, 1), 0);  // not before the step's input phase
    IO_UpdateInput();
    EXPECT_EQ(Pressed(0, 1), 1);
    EXPECT_EQ(Pressed(0, 1), 1);  // every call of the step sees the same state
    IO_HandleMouseUp(1, 5, 5, 0);
    EXPECT_EQ(Released(0, 1), 0);
    IO_UpdateInput();
    EXPECT_EQ(Pressed(0, 1), 0);
    EXPECT_EQ(Released(0, 1), 1);
    EXPECT_EQ(Released(0, -1), 1);
    EXPECT_EQ(Released(0, 0), 0);
    IO_UpdateInput();
    EXPECT_EQ(Released(0, 1), 0);
    EXPECT_EQ(Released(0, 0), 1);
}

TEST_F(PointerBuiltinsTest, PositionsAreWholeRoomCoordinatesThroughTheScrolledView) {
    // View 0 shows room (200, 100, 320, 240) in a 640 x 480 port: half a room pixel per window pixel.
    RoomViews_SetRoom(true, 2000, 2000);
    RoomViews_SetView(0, {true, -1});
    Camera_Set2D(3, 200, 100, 320, 240, 0);
    Window_RegisterViewPort(0, 200, 100, 320, 240, 0, 0, 640, 480, 3);
    IO_SetMousePosition(2, 101, 51);
    EXPECT_EQ(Call("device_mouse_x", {Num(2)}).real, 250);
    EXPECT_EQ(Call("device_mouse_y", {Num(2)}).real, 125);
    EXPECT_EQ(IO_DeviceMouseX(2), 101);  // the window position
    EXPECT_EQ(IO_DeviceMouseY(2), 51);
    for (double device : {10.0, -1.0}) {
        EXPECT_EQ(Call("device_mouse_x", {Num(device)}).real, 0);
        EXPECT_EQ(Call("device_mouse_y", {Num(device)}).real, 0);
    }
    EXPECT_EQ(IO_DeviceMouseX(10), 0);
}

TEST_F(PointerBuiltinsTest, OutsideARoomThePositionIsTheWindowPosition) {
    IO_SetMousePosition(0, 33, 44);
    EXPECT_EQ(Call("device_mouse_x", {Num(0)}).real, 33);
    EXPECT_EQ(Call("device_mouse_y", {Num(0)}).real, 44);
}
}  // namespace
