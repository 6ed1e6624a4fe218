// Keys through the handlers and the per-step latch, and the key variables as game code uses them.
#include <cmath>

#include "runner/core/base/host_window.h"
#include "runner/input/keyboard_string.h"
#include "tests/input/input_fixture.h"

namespace VH_UNITY_ID {

namespace {
using inputtest::InputTest;

// Feeds keys, characters and mouse events to the input handlers and checks the queries and game
// variables that result. The handlers record into pending state and a latch, IO_Update or the
// fixture's Step, publishes it, so most tests run handler, latch, expectation in that order. Two
// events without a latch between them therefore belong to the same step. The tests also cover the
// edges of that model: codes outside the tables, writes by game code, input before the first step,
// and a clear that has to reach both copies.
struct KeyStep {
    bool held, pressed, released;
};
// Every call latches once, so two calls in a row look at two different steps. The three flags are
// read after the same latch and belong together.
KeyStep KeyAfterStep(int key) {
    IO_Update();
    return {IO_KeyCheck(key), IO_KeyCheckPressed(key), IO_KeyCheckReleased(key)};
}
// Compares flag by flag without stopping, so one failing run shows which of the three differ,
// labelled with the moment in the sequence.
void ExpectKey(const KeyStep& got, const KeyStep& want, const char* when) {
    EXPECT_EQ(got.held, want.held) << when;
    EXPECT_EQ(got.pressed, want.pressed) << when;
    EXPECT_EQ(got.released, want.released) << when;
}

TEST_F(InputTest, AutoRepeatAddsNothingAndTheReleaseComesOnce) {
    IO_HandleKeyDown(65, false);
    ExpectKey(KeyAfterStep(65), {true, true, false}, "down");
    IO_HandleKeyDown(65, true);
    ExpectKey(KeyAfterStep(65), {true, false, false}, "first repeat");
    IO_HandleKeyDown(65, true);
    ExpectKey(KeyAfterStep(65), {true, false, false}, "second repeat");
    IO_HandleKeyUp(65);
    ExpectKey(KeyAfterStep(65), {false, false, true}, "up");
    // No event arrived since the previous call, so this latch alone has to drop the released flag.
    ExpectKey(KeyAfterStep(65), {false, false, false}, "after");
}

TEST_F(InputTest, DownAndUpBetweenTwoStepsPressAndReleaseWithoutHolding) {
    IO_HandleKeyDown(65, false);
    IO_HandleKeyUp(65);
    // Both edges survive the single latch although the key is already up again: held is false
    // while pressed and released are true.
    ExpectKey(KeyAfterStep(65), {false, true, true}, "one step");
    // Nothing is held after the latch, so keyboard_key is 0, while keyboard_lastkey still
    // remembers the press.
    EXPECT_EQ(Number("keyboard_key"), 0);
    EXPECT_EQ(Number("keyboard_lastkey"), 65);
}

TEST_F(InputTest, KeyboardKeyFallsBackToTheKeyStillHeld) {
    // With 65 and 66 both down the later press wins. Letting go of 66 goes back to 65, and letting
    // go of 65 leaves 0.
    const struct {
        int key;
        bool down;
        double keyboardKey;
    } steps[] = {{65, true, 65}, {66, true, 66}, {66, false, 65}, {65, false, 0}};
    for (const auto& s : steps) {
        if (s.down)
            IO_HandleKeyDown(s.key, false);
        else
            IO_HandleKeyUp(s.key);
        Step();
        EXPECT_EQ(Number("keyboard_key"), s.keyboardKey) << s.key << (s.down ? " down" : " up");
    }
    // Releases do not touch keyboard_lastkey: 65 was the last key let go, but 66 was the last one
    // pressed.
    EXPECT_EQ(Number("keyboard_lastkey"), 66);
}

TEST_F(InputTest, AMappedKeyIsRecordedAsItsTargetOnly) {
    IO_SetKeyMap(65, 66);
    IO_HandleKeyDown(65, false);
    Step();
    EXPECT_TRUE(IO_KeyCheck(66) && IO_KeyCheckPressed(66));
    EXPECT_FALSE(IO_KeyCheck(65) || IO_KeyCheckPressed(65));
    EXPECT_EQ(Number("keyboard_key"), 66);
    // The up event carries the unmapped code 65, so the map has to be applied on release as well,
    // or 66 would stay held.
    IO_HandleKeyUp(65);
    Step();
    EXPECT_TRUE(IO_KeyCheckReleased(66));
    EXPECT_EQ(IO_MapKey(300), 300);  // outside the map: unchanged
    IO_ResetKeyMap();
    EXPECT_EQ(IO_MapKey(65), 65);
}

TEST_F(InputTest, KeysMappedOutsideTheTablesAreIgnored) {
    // Key 65 itself is valid; its targets lie below the table, just past its end and far beyond
    // it. Each pass replaces the mapping of the one before.
    for (int code : {-5, 256, 1 << 30}) {
        IO_SetKeyMap(65, code);
        IO_HandleKeyDown(65, false);
        IO_HandleKeyUp(65);
        Step();
        // A 0 here shows that the press was dropped, not recorded under the unmapped code.
        EXPECT_EQ(Number("keyboard_lastkey"), 0) << code;
        EXPECT_FALSE(IO_KeyCheckPressed(65) || IO_KeyCheckReleased(65)) << code;
    }
}

TEST_F(InputTest, QueriesOutsideTheTablesAreFalseOrZero) {
    IO_HandleKeyDown(255, false);
    IO_HandleMouseDown(1, 0, 0);
    Step();
    EXPECT_TRUE(IO_KeyCheck(255) && IO_MouseButtonDown(1, 0));
    for (int key : {256, -1, 1000}) EXPECT_FALSE(IO_KeyCheck(key) || IO_KeyCheckPressed(key) || IO_KeyCheckReleased(key));
    // Button 1 on device 0 is held at this point, so a false answer comes from the range check and
    // not from an idle mouse.
    const struct {
        int button, device;
    } outside[] = {{6, 0}, {0, 0}, {-1, 0}, {1, 10}, {1, -1}};
    for (const auto& c : outside) {
        EXPECT_FALSE(IO_MouseButtonDown(c.button, c.device)) << c.button << "," << c.device;
        EXPECT_FALSE(IO_MouseButtonPressed(c.button, c.device)) << c.button << "," << c.device;
    }
    for (int device : {10, -1}) {
        EXPECT_FALSE(IO_MouseWheelUp(device) || IO_MouseWheelDown(device));
        EXPECT_EQ(IO_GetWheelDeltaY(device), 0.0f);
        EXPECT_EQ(IO_GetMouseButton(device), 0u);
        EXPECT_EQ(IO_DeviceMouseX(device), 0);
    }
    IO_HandleMouseUp(1, 0, 0);
}

TEST_F(InputTest, KeyVariableSettersIgnoreValuesOutsideTheirRange) {
    // No key is held, so keyboard_key is 0 beforehand and an ignored write leaves it there.
    for (double v : {300.0, -1.0, 256.0, std::nan("")}) {
        Write("keyboard_key", v);
        EXPECT_EQ(Number("keyboard_key"), 0) << v;
    }
    Write("keyboard_key", 64.5);  // ties to even
    EXPECT_EQ(Number("keyboard_key"), 64);
    Step();  // the next latch overwrites it
    EXPECT_EQ(Number("keyboard_key"), 0);

    Write("keyboard_lastkey", 70);
    Step();  // also in the pending copy: it survives
    EXPECT_EQ(Number("keyboard_lastkey"), 70);

    IO_HandleMouseDown(3, 0, 0);
    Step();
    // Button 3 is held, so reading 3 back shows that the write was refused; 0 and 6 are the
    // nearest values outside the range.
    for (double v : {0.0, 6.0, -1.0}) {
        Write("mouse_button", v);
        Write("mouse_lastbutton", v);
        EXPECT_EQ(Number("mouse_button"), 3) << v;
        EXPECT_EQ(Number("mouse_lastbutton"), 3) << v;
    }
    Write("mouse_button", 2);
    EXPECT_EQ(Number("mouse_button"), 2);
    IO_HandleMouseUp(3, 0, 0);
}

TEST_F(InputTest, InputBeforeTheFirstStepIsDropped) {
    IO_Init();
    IO_HandleKeyDown(65, false);
    IO_HandleChar('x');
    IO_HandleWheelUp();
    IO_HandleMouseDown(2, 0, 0);
    // This first step after IO_Init discards what the handlers received before it; input counts
    // from here on.
    Step();
    EXPECT_FALSE(IO_KeyCheck(65) || IO_KeyCheckPressed(65));
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_FALSE(IO_MouseWheelUp(0) || IO_MouseButtonDown(2, 0));
    IO_HandleKeyDown(65, true);  // only now, and a repeat: the key went down before the run
    IO_HandleKeyDown(66, false);
    Step();
    EXPECT_TRUE(IO_KeyCheck(65) && !IO_KeyCheckPressed(65));
    EXPECT_TRUE(IO_KeyCheckPressed(66));
}

TEST_F(InputTest, AShownRuntimeErrorClearsKeysTextAndTheMouseButKeepsTheKeyMap) {
    IO_SetKeyMap(65, 66);
    IO_HandleKeyDown(65, false);
    IO_HandleChar('q');
    IO_HandleMouseDown(2, 0, 0);
    Step();
    HostInput_Clear();  // what the error display calls
    // There is no step between the clear and these checks, so the latched copy must have been
    // emptied directly.
    EXPECT_FALSE(IO_KeyCheck(66) || IO_KeyCheckPressed(66));
    EXPECT_EQ(Number("keyboard_key"), 0);
    EXPECT_EQ(Text("keyboard_string"), "");
    EXPECT_FALSE(IO_MouseButtonDown(2, 0));
    EXPECT_EQ(Number("mouse_lastbutton"), 0);
    Step();  // the pending copy was cleared too
    EXPECT_FALSE(IO_KeyCheck(66));
    EXPECT_EQ(IO_MapKey(65), 66);
}
}  // namespace
}  // namespace VH_UNITY_ID
