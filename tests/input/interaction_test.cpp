// The interaction built-ins through the call gate: their registration order, the key and button
// tests over the frame copy, the keys game code presses, the high-score calls and their drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/input/high_scores.h"
#include "runner/input/interaction_builtins.h"
#include "tests/input/builtin_call.h"
#include "tests/input/input_fixture.h"
#include "tests/support/builtin_rows.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace calltest;

namespace {

// Drives the interaction built-ins by name and checks them against input fed through the IO
// handlers. An event shows in the key and button tests only after Step has taken it into the
// frame's state, so the tests feed events, step, then ask. High scores outlive a single test, so
// the setup clears them along with the built-in table.
class Interaction : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Builtin_FreeTable();
        InteractionFunctions_Register();
        HighScore_Clear();
    }
    void TearDown() override {
        Builtin_FreeTable();
        InputTest::TearDown();
    }
};

// The 46 interaction rows; the gesture settings rows that follow them are the system area's.
TEST_F(Interaction, RegistersThe46NamesInOrder) {
    static constexpr vhtest::BuiltinRow kRows[] = {
        {"show_message", 1}, {"show_question", 1}, {"show_message_async", 1}, {"show_question_async", 1},
        {"show_error", 2}, {"show_info", 0}, {"load_info", 1}, {"highscore_clear", 0}, {"highscore_add", 2},
        {"highscore_value", 1}, {"highscore_name", 1}, {"draw_highscore", 4}, {"get_integer", 2},
        {"get_integer_async", 2}, {"get_string", 2}, {"get_string_async", 2}, {"get_login_async", 2},
        {"get_open_filename", 2}, {"get_save_filename", 2}, {"get_open_filename_ext", 4},
        {"get_save_filename_ext", 4}, {"keyboard_get_numlock", 0}, {"keyboard_set_numlock", 1},
        {"keyboard_key_press", 1}, {"keyboard_key_release", 1}, {"keyboard_set_map", 2}, {"keyboard_get_map", 1},
        {"keyboard_unset_map", 0}, {"keyboard_check", 1}, {"keyboard_check_pressed", 1},
        {"keyboard_check_released", 1}, {"keyboard_check_direct", 1}, {"mouse_check_button", 1},
        {"mouse_check_button_pressed", 1}, {"mouse_check_button_released", 1}, {"mouse_wheel_up", 0},
        {"mouse_wheel_down", 0}, {"keyboard_virtual_show", 4}, {"keyboard_virtual_hide", 0},
        {"keyboard_virtual_status", 0}, {"keyboard_virtual_height", 0}, {"keyboard_clear", 1}, {"mouse_clear", 1},
        {"io_clear", 0}, {"device_mouse_dbclick_enable", 1}, {"browser_input_capture", 1},
    };
    // Guards the list itself, so a row dropped from it by mistake is reported as a wrong count.
    ASSERT_EQ(std::size(kRows), 46u);
    vhtest::ExpectBuiltinTable(kRows);
}

TEST_F(Interaction, KeyTestsCoverNoKeyAnyKeyAndOutOfRangeCodes) {
    // With nothing held, code 0 (no key) answers 1 and code 1 (any key) answers 0. The loop below
    // sees both turn round while a key is down.
    EXPECT_EQ(CallNumber("keyboard_check", {Num(0)}), 1);
    EXPECT_EQ(CallNumber("keyboard_check", {Num(1)}), 0);
    // Codes 0 to 7 are no real keys, but one held still means "some key".
    for (int held : {5, 65}) {
        IO_HandleKeyDown(held, false);
        Step();
        EXPECT_EQ(CallNumber("keyboard_check", {Num(0)}), 0) << held;
        EXPECT_EQ(CallNumber("keyboard_check", {Num(1)}), 1) << held;
        EXPECT_EQ(CallNumber("keyboard_check", {Num(held)}), held >= 2 ? 1 : 0) << held;
        EXPECT_EQ(CallNumber("keyboard_check_pressed", {Num(1)}), 1) << held;
        // The key is still held through this second step, so a press is reported for one step
        // only.
        Step();
        EXPECT_EQ(CallNumber("keyboard_check_pressed", {Num(1)}), 0) << held;
        IO_HandleKeyUp(held);
        Step();
        EXPECT_EQ(CallNumber("keyboard_check_released", {Num(held)}), 1) << held;
    }
    IO_HandleKeyDown(65, false);
    Step();
    // Key 65 is still held, so a code outside the range that was taken for "any key" would answer
    // 1 here.
    for (double key : {300.0, -5.0, 256.0}) EXPECT_EQ(CallNumber("keyboard_check", {Num(key)}), 0) << key;
}

TEST_F(Interaction, ButtonTestsAndMouseClearTouchDeviceZeroOnly) {
    // Button 0 means no button and -1 means any button, so before any event they answer 1 and 0.
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(0)}), 1);
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(-1)}), 0);
    // Button 2 goes down on the mouse and, separately, device 1 is set down, so that the clear
    // below has something it must leave alone.
    IO_HandleMouseDown(2, 10, 10);
    IO_SetDeviceDown(1, true);
    Step();
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(-1)}), 1);
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(0)}), 0);
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(2)}), 1);
    EXPECT_EQ(CallNumber("mouse_check_button_pressed", {Num(2)}), 1);
    // Codes 6 and -2 answer 0 although a button is held: neither is taken for the "any button"
    // code.
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(6)}), 0);
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(-2)}), 0);
    // Shows that device 1 is down before the clear, without which the last check would mean
    // nothing.
    ASSERT_TRUE(IO_MouseButtonDown(1, 1));
    Call("mouse_clear", {Num(-1)});
    EXPECT_EQ(CallNumber("mouse_check_button", {Num(-1)}), 0);
    EXPECT_TRUE(IO_MouseButtonDown(1, 1));
}

TEST_F(Interaction, KeysPressedByGameCodeArriveNextStepAndAreReleasedAtTheEnd) {
    // Codes 0 and 255 are ignored: after the step no key at all is held.
    Call("keyboard_key_press", {Num(0)});
    Call("keyboard_key_press", {Num(255)});
    Step();
    EXPECT_EQ(CallNumber("keyboard_check", {Num(1)}), 0);
    Call("keyboard_key_press", {Num(65)});
    Call("keyboard_key_press", {Num(66)});
    // Key 66 is pressed and released before the same step, so it is never seen as held, while 65
    // stays down.
    Call("keyboard_key_release", {Num(66)});
    Step();
    EXPECT_EQ(CallNumber("keyboard_check", {Num(65)}), 1);
    EXPECT_EQ(CallNumber("keyboard_check", {Num(66)}), 0);
    // Ending the input releases 65, which game code pressed and never let go. The release still
    // needs a step before the key tests show it.
    IO_End();
    Step();
    EXPECT_EQ(CallNumber("keyboard_check", {Num(65)}), 0);
    EXPECT_EQ(CallNumber("keyboard_check_released", {Num(65)}), 1);
}

TEST_F(Interaction, VirtualKeyboardStatusAndUnsupportedInfoCalls) {
    // Uses Call to see the exact kind, since CallNumber would take a plain number as well as a
    // boolean.
    RValue status = Call("keyboard_virtual_status");
    EXPECT_EQ(RValue_Kind(&status), uint32_t(KIND_BOOL));
    EXPECT_EQ(status.real, 1);
    Call("keyboard_virtual_hide");
    EXPECT_EQ(CallNumber("keyboard_virtual_status"), 0);
    Call("keyboard_virtual_show", {Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(CallNumber("keyboard_virtual_status"), 1);
    // The height stays 0 even while the status says the keyboard is shown.
    EXPECT_EQ(CallNumber("keyboard_virtual_height"), 0);

    vhtest::ConsoleCapture console;
    Call("show_info");
    EXPECT_EQ(CallNumber("load_info", {"x"}), 0);
    EXPECT_EQ(console.Text(), "show_info(str) not supported\nload_info(str) not supported\n");
}

TEST_F(Interaction, HighScoresInsertBelowEqualValuesAndKeepTen) {
    // Fills the table exactly: p14 takes rank 1 and p5 rank 10, so each further entry either
    // pushes one out or falls off itself.
    for (int v = 14; v >= 5; --v) Call("highscore_add", Args{}.Text(("p" + std::to_string(v)).c_str()).Number(v));
    EXPECT_EQ(CallNumber("highscore_value", {Num(10)}), 5);
    Call("highscore_add", Args{}.Text("late").Number(5));  // ties keep the older entry in front
    EXPECT_EQ(CallText("highscore_name", {Num(10)}), "p5");
    // A second 6 goes in below p6 at rank 9, takes rank 10 and pushes p5 out.
    Call("highscore_add", Args{}.Text("six").Number(6));
    EXPECT_EQ(CallText("highscore_name", {Num(9)}), "p6");
    EXPECT_EQ(CallText("highscore_name", {Num(10)}), "six");
    // The new best moves all the others down one, so the 14 that led is now at rank 2.
    Call("highscore_add", Args{}.Text("top").Number(100));
    EXPECT_EQ(CallText("highscore_name", {Num(1)}), "top");
    EXPECT_EQ(CallNumber("highscore_value", {Num(2)}), 14);
    // Ranks outside 1 to 10 give an empty name and 0, unlike a valid rank without an entry, which
    // gives "<nobody>".
    for (double n : {0.0, 11.0, -1.0}) {
        EXPECT_EQ(CallText("highscore_name", {Num(n)}), "") << n;
        EXPECT_EQ(CallNumber("highscore_value", {Num(n)}), 0) << n;
    }
    Call("highscore_clear");
    EXPECT_EQ(CallText("highscore_name", {Num(3)}), "<nobody>");
    EXPECT_EQ(CallNumber("highscore_value", {Num(1)}), 0);
}

struct Line {
    float x, y;
    std::string text;
};
// The drawing callback captures nothing, so it records its lines in this static list. The list
// outlasts a test and must be cleared before use.
std::vector<Line>& Drawn() {
    static std::vector<Line> lines;
    return lines;
}

TEST_F(Interaction, DrawHighscoreDrawsTenRowsWithValuesRightAligned) {
    InteractionText text;
    // The text is copied into the line, so the pointer need not outlive the callback.
    text.draw = [](float x, float y, const char* t) { Drawn().push_back({x, y, t}); };
    // A fixed 8 units per character makes the expected positions easy to work out.
    text.width = [](const char* t) { return int(std::string(t).size()) * 8; };
    InteractionText_Install(text);
    Drawn().clear();
    Call("highscore_add", Args{}.Text("ada").Number(1234));
    Call("draw_highscore", {Num(0), Num(0), Num(200), Num(100)});
    // The callbacks are taken out before the first assertion, because a failing ASSERT_EQ returns
    // at once and would leave them installed.
    InteractionText_Install({});
    ASSERT_EQ(Drawn().size(), 20u);
    for (int row = 0; row < 10; ++row) {
        // Each row draws its name and then its value, so row 3 is at places 6 and 7 of the list.
        const Line& name = Drawn()[size_t(2 * row)];
        const Line& value = Drawn()[size_t(2 * row + 1)];
        EXPECT_EQ(name.x, 0);
        // The box is 100 high and holds ten rows, so each starts 10 below the one before.
        EXPECT_EQ(name.y, 10 * row);
        EXPECT_EQ(value.y, 10 * row);
        // The right edge is 200: "1234" is 32 wide and starts at 168, while "0" is 8 wide and
        // starts at 192.
        EXPECT_EQ(value.x + 8 * float(value.text.size()), 200) << row;
    }
    EXPECT_EQ(Drawn()[0].text, "ada");
    EXPECT_EQ(Drawn()[1].text, "1234");
    // Place 3 is the value of the second row, which has no entry and still draws a 0.
    EXPECT_EQ(Drawn()[3].text, "0");
}

}  // namespace
}  // namespace VH_UNITY_ID
