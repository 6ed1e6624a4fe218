// Mouse buttons, the wheel, the pointer slot of the pressed mouse and the locked mouse's motion.
#include <vector>

#include "runner/input/input_window.h"
#include "tests/input/input_fixture.h"

namespace VH_UNITY_ID {

namespace {
using inputtest::InputTest;

// A click within one step keeps its press: pressed and held in that step (its pointer slot too),
// released in the next.
TEST_F(InputTest, AClickWithinOneStepIsPressedThenReleased) {
    IO_HandleMouseDown(1, 5, 6);
    IO_HandleMouseUp(1, 5, 6);
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0) && IO_MouseButtonDown(1, 0));
    EXPECT_FALSE(IO_MouseButtonReleased(1, 0));
    EXPECT_TRUE(PointerSlot_InUse(IO_PointerSlots()[0]));
    Step();
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0) || IO_MouseButtonDown(1, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    EXPECT_FALSE(PointerSlot_InUse(IO_PointerSlots()[0]));
}

TEST_F(InputTest, TheHeldLeftButtonTakesAPointerSlotAsItsDevice) {
    IO_SetPendingMousePosition(40, 30);
    IO_HandleMouseDown(1, 40, 30);
    EXPECT_EQ(IO_PointerSlots()[0].state, kPointerWentDown);
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0) && IO_MouseButtonDown(1, 0));
    EXPECT_EQ(IO_PointerSlots()[0].state, kPointerStillDown);
    EXPECT_EQ(IO_DeviceMouseX(0), 40);
    IO_SetPendingMousePosition(45, 35);  // a drag moves the slot with the mouse
    Step();
    EXPECT_TRUE(IO_MouseButtonDown(1, 0) && !IO_MouseButtonPressed(1, 0));
    EXPECT_EQ(IO_PointerSlots()[0].x, 45);
    EXPECT_EQ(IO_DeviceMouseY(0), 35);
    // A down whose up never came takes the same slot again instead of a second one.
    IO_HandleMouseDown(1, 45, 35);
    EXPECT_FALSE(PointerSlot_InUse(IO_PointerSlots()[1]));
    IO_HandleMouseUp(1, 45, 35);
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    EXPECT_FALSE(PointerSlot_InUse(IO_PointerSlots()[0]));
}

TEST_F(InputTest, MouseButtonFollowsTheLatestPressEvenWithLeftStillHeld) {
    const struct {
        int button;
        bool down;
        double mouseButton, lastButton;
    } steps[] = {{1, true, 1, 1}, {2, true, 2, 2}, {2, false, 0, 2}, {1, false, 0, 2}};
    for (const auto& s : steps) {
        if (s.down)
            IO_HandleMouseDown(s.button, 0, 0);
        else
            IO_HandleMouseUp(s.button, 0, 0);
        Step();
        EXPECT_EQ(Number("mouse_button"), s.mouseButton) << s.button << (s.down ? " down" : " up");
        EXPECT_EQ(Number("mouse_lastbutton"), s.lastButton) << s.button << (s.down ? " down" : " up");
    }
}

TEST_F(InputTest, AWheelNotchLastsOneStep) {
    IO_SetPendingWheelDelta(0.0f, -2.0f);
    IO_HandleWheelDown();
    Step();
    EXPECT_TRUE(IO_MouseWheelDown(0) && !IO_MouseWheelUp(0));
    EXPECT_EQ(IO_GetWheelDeltaY(0), -2.0f);
    EXPECT_EQ(IO_GetWheelDeltaX(0), 0.0f);
    Step();
    EXPECT_FALSE(IO_MouseWheelDown(0));
    EXPECT_EQ(IO_GetWheelDeltaY(0), 0.0f);
}

// A 200 x 100 client area that records where the cursor is put.
std::vector<std::pair<int, int>> g_cursorMoves;
int Width() { return 200; }
int Height() { return 100; }
void MoveCursor(int x, int y) { g_cursorMoves.emplace_back(x, y); }

class LockedMouse : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        g_cursorMoves.clear();
        IO_InstallWindow({Width, Height, MoveCursor});
    }
    void TearDown() override {
        IO_InstallWindow({});
        InputTest::TearDown();
    }
};

TEST_F(LockedMouse, TheDeltaStaysZeroWhileTheLockSettlesThenMeasuresFromTheCentre) {
    IO_SetPendingMousePosition(120, 70);
    Step();
    IO_SetPendingMousePosition(130, 70);
    Step();
    EXPECT_EQ(IO_GetMouseDeltaX(), 10);  // unlocked: from the previous step's position
    IO_SetMouseLocked(true);
    for (int frame = 0; frame < kInputSettleFrames; ++frame) {
        Step();
        EXPECT_EQ(IO_GetMouseDeltaX(), 0) << frame;
        EXPECT_EQ(IO_GetMouseDeltaY(), 0) << frame;
        IO_SetMouseLocked(true);  // no change: the settling goes on
    }
    Step();
    EXPECT_EQ(IO_GetMouseDeltaX(), 130 - 100);
    EXPECT_EQ(IO_GetMouseDeltaY(), 70 - 50);
    EXPECT_EQ(g_cursorMoves.size(), size_t(kInputSettleFrames + 1));
    EXPECT_EQ(g_cursorMoves.back(), std::make_pair(100, 50));
    IO_SetMouseLocked(false);
    IO_SetPendingMousePosition(140, 70);
    Step();
    EXPECT_EQ(IO_GetMouseDeltaX(), 10);
    EXPECT_EQ(g_cursorMoves.size(), size_t(kInputSettleFrames + 1));  // no longer held
}
}  // namespace
}  // namespace VH_UNITY_ID
