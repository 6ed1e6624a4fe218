// Controller mappings as a game meets them: raw SDL virtual controllers read through the database's
// rows or one game code tests, the frame loop reading them into the standard layout, and the mapping
// built-ins adding, writing back and listing rows, from strings, files and the environment.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/shell/gamepad_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace calltest;
using padtest::Gamepads;
using padtest::PadEvent;
using padtest::VirtualPad;
using padtest::kA, padtest::kX, padtest::kLeftTrigger, padtest::kDpUp, padtest::kDpDown, padtest::kDpRight,
    padtest::kLeftX, padtest::kRightX, padtest::kRightY;

namespace {


// The right stick is built from four buttons, one for each half of its two axes. Buttons 0, 1, 3,
// 4 and 6 to 11 are used, which leaves 2 and 5 free on a twelve-button pad. The keys stand in
// another order than the one the game writes back, so the row also tests reordering.
constexpr const char* kN64Row =
    "03000000c82d00000290000000000000,8BitDo N64,+rightx:b9,+righty:b3,-rightx:b4,-righty:b8,a:b0,b:b1,"
    "dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,lefttrigger:b10,leftx:a0,lefty:a1,"
    "rightshoulder:b7,start:b11,platform:Windows,";

// Turns -1..1 into SDL's axis counts. The range is -32768..32767, so the two signs need different
// factors for both ends to be reached exactly; 0.5 gives 16383 after truncation.
Sint16 At(double v) { return Sint16(v < 0 ? v * 32768 : v * 32767); }

// Text without a newline comes back whole, since find then gives npos. Added rows are listed
// newest first, so the first line is the row just added.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Sets an environment variable for the test's length.
struct EnvironmentValue {
    // The database reads the variable when the built-ins are registered, so the object has to
    // exist before Register is called.
    EnvironmentValue(const char* name, const char* value) : name(name) { ::setenv(name, value, 1); }
    ~EnvironmentValue() { ::unsetenv(name); }
    // Holds the caller's pointer and not a copy; the destructor uses it again, so the text must
    // outlive the object. A string literal does.
    const char* name;
};

using GamepadMappings = Gamepads;

TEST_F(GamepadMappings, ABuiltInRowGivesARawControllerTheStandardLayout) {
    Start();
    vhtest::ConsoleCapture console;
    // Vendor 0x0F30 and product 0x010A stand low byte first in the GUID, as 300f and 0a01, and
    // that selects the built-in row written out at the end of the test. The row uses buttons 0 to
    // 11 and axes 0 to 3, so the fourteen buttons and five axes leave some unmapped.
    VirtualPad& pad = Attach(VirtualPad::Raw(0x0F30, 0x010A, 14, 5, 1, "Conversion Box"));
    // Raw controllers start at slot 4, after the four Xbox slots.
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 4}}));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(4)}), "3 In 1 Conversion Box");
    EXPECT_FALSE(console.Contains("No gamepad mapping found"));
    // 28 mapped buttons, then raw buttons 12 and 13; 4 mapped axes, then raw axis 4.
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(4)}), 30);
    EXPECT_EQ(CallNumber("gamepad_axis_count", Args{Num(4)}), 5);

    // Input set on the virtual pad reaches the game with the next Frame, so the changes are made
    // together and read after it.
    pad.Button(2, true);
    pad.Button(12, true);
    pad.Hat(0, SDL_HAT_UP);
    pad.Axis(0, At(0.5));
    pad.Axis(2, At(-1.0));
    pad.Axis(4, At(1.0));
    Frame();
    EXPECT_EQ(Value("gamepad_button_check", 4, kA), 1);  // a:b2
    // Index 0 and the code kA name the same button, so both have to show raw button 2.
    EXPECT_EQ(Value("gamepad_button_value", 4, 0), 1);
    EXPECT_EQ(Value("gamepad_button_value", 4, kX), 0);  // x:b3
    EXPECT_EQ(Value("gamepad_button_check", 4, kDpUp), 1);  // dpup:h0.1
    EXPECT_EQ(Value("gamepad_button_check", 4, kDpRight), 0);
    EXPECT_EQ(Value("gamepad_button_value", 4, 28), 1);  // raw button 12
    EXPECT_EQ(Value("gamepad_button_value", 4, 29), 0);
    EXPECT_NEAR(Value("gamepad_axis_value", 4, kLeftX), 0.5, 1e-4);  // leftx:a0
    EXPECT_NEAR(Value("gamepad_axis_value", 4, kRightY), -1.0, 1e-6);  // righty:a2
    EXPECT_NEAR(Value("gamepad_axis_value", 4, 4), 1.0, 1e-6);  // raw axis 4
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(4)}),
              "03000000300f00000a01000000000000,3 In 1 Conversion Box,platform:Windows,a:b2,b:b1,x:b3,y:b0,"
              "leftshoulder:b6,rightshoulder:b7,lefttrigger:b4,righttrigger:b5,start:b8,leftstick:b10,"
              "rightstick:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a3,"
              "righty:a2,back:b9,");
}

// Axis halves read 0 at rest and 1 at their far end; a negative half of the layout fills towards -1.
TEST_F(GamepadMappings, BindingsFillTheRangeOfTheirElement) {
    Start();
    VirtualPad& pad = Attach(VirtualPad::Raw(0x1234, 0x0201, 4, 3, 0, "Halves"));
    // The fields axis and at are the raw input, and the last three say what the game should read.
    // A whole axis bound to a trigger spans the full travel, -1 giving 0 and 1 giving 1, while a
    // signed half such as +a2 gives 0 on its other side. With -leftx:-a1, half travel on the
    // negative side of axis 1 fills half of the stick's left side, -0.5.
    const struct {
        const char* bindings;
        int axis;  // -1: button 3 pressed instead
        double at;
        const char* reader;
        double code, expected;
    } cases[] = {
        {"dpdown:+a2", 2, 1.0, "gamepad_button_value", kDpDown, 1.0},
        {"dpdown:+a2", 2, -0.5, "gamepad_button_value", kDpDown, 0.0},
        {"dpdown:+a7", 2, 1.0, "gamepad_button_value", kDpDown, 0.0},  // beyond the pad's axes
        {"dpup:-a1", 1, 0.0, "gamepad_button_value", kDpUp, 0.0},
        {"dpup:-a1", 1, -1.0, "gamepad_button_value", kDpUp, 1.0},
        {"dpup:-a1", 1, 0.5, "gamepad_button_value", kDpUp, 0.0},
        {"lefttrigger:a0", 0, -1.0, "gamepad_button_value", kLeftTrigger, 0.0},
        {"lefttrigger:a0", 0, 1.0, "gamepad_button_value", kLeftTrigger, 1.0},
        {"-leftx:b3", -1, 0, "gamepad_axis_value", kLeftX, -1.0},
        {"-leftx:b3", 0, 0.0, "gamepad_axis_value", kLeftX, 0.0},
        {"-leftx:-a1", 1, -0.5, "gamepad_axis_value", kLeftX, -0.5},
        {"dpup:b-3", -1, 0, "gamepad_button_value", kDpUp, 0.0},  // a negative input selects nothing
    };
    for (const auto& c : cases) {
        const std::string row = std::string("03000000341200000102000000000000,Halves,") + c.bindings + ",";
        // With a dead zone the remaining travel is stretched, and -0.5 would no longer read as
        // -0.5.
        CallNumber("gamepad_set_axis_deadzone", Args{Num(4), Num(0)});
        // Replaces the mapping left by the previous case.
        Call("gamepad_test_mapping", Args{}.Number(4).Text(row.c_str()));
        // The pad keeps its state between cases, so axes and button 3 are put back before the
        // case's own input is applied.
        for (int a = 0; a < 3; ++a) pad.Axis(a, 0);
        pad.Button(3, c.axis < 0);
        if (c.axis >= 0) pad.Axis(c.axis, At(c.at));
        Frame();
        // One axis count is about 0.00003, so the tolerance covers the truncation in At but not a
        // wrong range.
        EXPECT_NEAR(Value(c.reader, 4, c.code), c.expected, 1e-4) << c.bindings << " at " << c.at;
    }
}

TEST_F(GamepadMappings, ATestedMappingIsReadFromTheNextFrameUntilRemoved) {
    Start();
    VirtualPad& pad = Attach(VirtualPad::Raw(0x1234, 0x0202, 12, 2, 1, "Pad"));
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(4)}), "no mapping");
    Call("gamepad_test_mapping", Args{}.Number(4).Text(kN64Row));
    // The new mapping is applied when the pad is next read, so the count is still the raw twelve
    // until the Frame below.
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(4)}), 12);
    Frame();
    // Raw buttons 2 and 5 are the only ones no binding uses.
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(4)}), 30);
    // Both raw axes are bound to the left stick, so none is appended to the four mapped ones.
    EXPECT_EQ(CallNumber("gamepad_axis_count", Args{Num(4)}), 4);
    // Button -1 matches neither of the two buttons, so both are released.
    const struct {
        int button;
        double rightx;
    } cases[] = {{9, 1.0}, {-1, 0.0}, {4, 0.0}};  // +rightx:b9 decides, so -rightx:b4 is never read
    for (const auto& c : cases) {
        for (int b : {4, 9}) pad.Button(b, b == c.button);
        Frame();
        EXPECT_EQ(Value("gamepad_axis_value", 4, kRightX), c.rightx) << c.button;
    }
    // The row comes back with its own GUID although the pad's differs: a tested mapping is tied to
    // the slot and not matched by GUID.
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(4)}),
              "03000000c82d00000290000000000000,8BitDo N64,platform:Windows,a:b0,b:b1,leftshoulder:b6,"
              "rightshoulder:b7,lefttrigger:b10,start:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
              "leftx:a0,lefty:a1,+rightx:b9,-rightx:b4,+righty:b3,-righty:b8,");

    // The mapping text is gone at once, but the counts return to the raw ones with the next frame.
    Call("gamepad_remove_mapping", Args{Num(4)});
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(4)}), "no mapping");
    Frame();
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(4)}), 12);
    EXPECT_EQ(CallNumber("gamepad_axis_count", Args{Num(4)}), 2);
    // Button 9 was half of the right stick under the mapping and is plain button 9 again.
    pad.Button(9, true);
    Frame();
    EXPECT_EQ(Value("gamepad_button_value", 4, 9), 1);

    // A text that is not a mapping leaves the pad without one; an Xbox slot keeps what it is given.
    Call("gamepad_test_mapping", Args{}.Number(4).Text("no commas"));
    // The pad had no mapping before this call either, so a rejected text must not leave a partly
    // filled one behind.
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(4)}), "no mapping");
    Call("gamepad_test_mapping", Args{}.Number(0).Text("g,Xbox,a:b3"));
    // No pad is connected in slot 0, and it still accepts a mapping; the missing platform is
    // filled in when the row is written back.
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(0)}), "g,Xbox,platform:Windows,a:b3,");
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(99)}), "device index out of range");
}

TEST_F(GamepadMappings, StringsAreParsedAndWrittenBack) {
    vhtest::ConsoleCapture console;
    // Each row goes to the front of the list and is then read back as its first line. Keys ignore
    // case and a later one replaces an earlier: a:b1 followed by A:b5 gives a:b5. The trailing ~
    // of an axis and the sign of an input are not written back, a missing number becomes 0 as in
    // h0.0, and an unknown or absent platform becomes Windows.
    const struct {
        const char* added;
        const char* written;
    } cases[] = {
        {"g,Tilde,righty:a3~,dpup:h0.1", "g,Tilde,platform:Windows,dpup:h0.1,righty:a3,"},
        {"g,Name,", "g,Name,platform:Windows,"},
        {"g,,", "g,,platform:Windows,"},
        {"g,Mac,PLATFORM:mac os x,a:b1", "g,Mac,platform:Mac OS X,a:b1,"},
        {"g,Lin,platform:LINUX,", "g,Lin,platform:linux,"},
        {"g,Other,platform:beos,", "g,Other,platform:Windows,"},
        {"g,Stop,a:b1,junk,b:b2,", "g,Stop,platform:Windows,a:b1,"},  // no colon ends the pairs
        {"g,Keys,unknown:b1,a:,B:b2", "g,Keys,platform:Windows,b:b2,"},
        {"g,Later,a:b1,A:b5,", "g,Later,platform:Windows,a:b5,"},
        {"g,Signs,+leftx:+b3,dpup:-h0.1,-lefty:-a1", "g,Signs,platform:Windows,dpup:h0.1,+leftx:b3,-lefty:a1,"},
        {"g,Short,dpup:h,a:a,b:+,x:a10~,y:b-3", "g,Short,platform:Windows,a:a0,x:a10,dpup:h0.0,"},
    };
    for (const auto& c : cases) {
        Call("gamepad_add_hardware_mapping_from_string", Args{c.added});
        EXPECT_EQ(FirstLine(CallText("gamepad_get_hardware_mappings")), c.written) << c.added;
    }
    // Even the row cut short at "junk" counts as parsed; what came before that point is kept.
    EXPECT_FALSE(console.Contains("Unable to parse mapping string"));
    EXPECT_TRUE(console.Contains("Unable to parse gamepad mapping value - +"));

    // An unknown type letter is reported and the record is still made.
    console.Clear();
    Call("gamepad_add_hardware_mapping_from_string", Args{"g,Letter,x:q3,a:b0,"});
    // The value message has no line end while the rejected-row message below has one, and the
    // exact comparisons depend on that.
    EXPECT_EQ(console.Text(), "Unable to parse gamepad mapping value - q3");
    EXPECT_EQ(FirstLine(CallText("gamepad_get_hardware_mappings")), "g,Letter,platform:Windows,a:b0,");

    // One comma: rejected, nothing added.
    console.Clear();
    // The whole list is compared, so an added row would show wherever it was put.
    const std::string before = CallText("gamepad_get_hardware_mappings");
    Call("gamepad_add_hardware_mapping_from_string", Args{"g,name"});
    EXPECT_EQ(console.Text(), "Unable to parse mapping string - g,name\n");
    EXPECT_EQ(CallText("gamepad_get_hardware_mappings"), before);
}

// A row is found by the pad's GUID ignoring case, and only when it is for this platform.
TEST_F(GamepadMappings, RowsAreFoundByGUIDIgnoringCaseOnThisPlatformOnly) {
    // The pad reports its GUID in lower case, so this upper-case row can match only if case is
    // ignored.
    Call("gamepad_add_hardware_mapping_from_string", Args{"03000000CDAB0000EF00000000000000,Upper Case,a:b1,"});
    // The GUID fits the second pad exactly; the platform alone must rule the row out.
    Call("gamepad_add_hardware_mapping_from_string",
         Args{"03000000341200000003000000000000,Linux Pad,a:b1,platform:LINUX,"});
    Start();
    vhtest::ConsoleCapture console;
    Attach(VirtualPad::Raw(0xABCD, 0x00EF, 4, 2, 0, "Upper"));
    Attach(VirtualPad::Raw(0x1234, 0x0300, 4, 2, 0, "Elsewhere"));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(4)}), "Upper Case");
    // The row binds button 1, so three of the pad's four buttons follow the 28 mapped ones.
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(4)}), 28 + 3);
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(5)}), "Elsewhere");
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(5)}), 4);
    EXPECT_TRUE(console.Contains("No gamepad mapping found for GUID 03000000341200000003000000000000\n"));
    // The missing-row message prints the GUID in lower case, so this would catch one for the first
    // pad.
    EXPECT_FALSE(console.Contains("cdab"));
}

TEST_F(GamepadMappings, TheEnvironmentWinsOverTheFileWhichWinsOverTheBuiltInText) {
    // Taken before the file and the variable exist, so it holds the built-in rows alone and can
    // serve as the tail of the full list below.
    const std::string builtIn = CallText("gamepad_get_hardware_mappings");
    EXPECT_EQ(FirstLine(builtIn), "xinput,XInput Controller,platform:Windows,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,"
                                  "rightshoulder:b5,lefttrigger:a2,righttrigger:a5,guide:b10,start:b7,leftstick:b8,"
                                  "rightstick:b9,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,"
                                  "rightx:a3,righty:a4,back:b6,");
    files.WriteFile(files.SaveFolder() / "gamecontrollerdb.txt",
                    "03000000300f00000a01000000000000,From File,a:b0,\n"
                    "03000000341200000004000000000000,File Pad,a:b0,\n");
    // Shares a GUID with the file's second row, while the file's first row shares one with a
    // built-in row; each rivalry decides one step of the precedence.
    EnvironmentValue environment("SDL_GAMECONTROLLERCONFIG", "03000000341200000004000000000000,Environment Pad,a:b0,");
    // Registering again is what reads the file and the variable; written after it, they would have
    // no effect here.
    Register();
    // Sources loaded later stand in front, and the file's own lines therefore appear in reverse.
    // Nothing is replaced: both rows for one GUID stay listed.
    EXPECT_EQ(CallText("gamepad_get_hardware_mappings"),
              "03000000341200000004000000000000,Environment Pad,platform:Windows,a:b0,\n"
              "03000000341200000004000000000000,File Pad,platform:Windows,a:b0,\n"
              "03000000300f00000a01000000000000,From File,platform:Windows,a:b0,\n" +
                  builtIn);
    Start();
    Attach(VirtualPad::Raw(0x0F30, 0x010A, 4, 2, 0, "Conversion Box"));
    Attach(VirtualPad::Raw(0x1234, 0x0400, 4, 2, 0, "Pad"));
    // The search stops at the first row that fits, so list order is precedence.
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(4)}), "From File");
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(5)}), "Environment Pad");
}

TEST_F(GamepadMappings, AFileAddsEveryLineThatParses) {
    // Comment lines start with "#" exactly; line ends are any run of CR and LF; the last line needs none.
    files.WriteFile(files.SaveFolder() / "pads.txt",
                    "# Windows\r\n"
                    "g1,One,a:b0,\r\n\r\n"
                    " #x\n"
                    "g2,Two,a:b1,\n"
                    "g3,Three,a:b2,");
    vhtest::ConsoleCapture console;
    // The result is the number of rows added. The comment line, the blank line and the rejected
    // line don't count.
    EXPECT_EQ(CallNumber("gamepad_add_hardware_mapping_from_file", Args{"pads.txt"}), 3);
    // The leading space keeps " #x" from being a comment, so it is parsed as a row and rejected,
    // and the lines after it are still read.
    EXPECT_EQ(console.Text(), "Unable to parse mapping string -  #x\n");
    // The built-in rows begin with "xinput,", so the text before that is what the file added.
    const std::string list = CallText("gamepad_get_hardware_mappings");
    EXPECT_EQ(list.substr(0, list.find("xinput,")),
              "g3,Three,platform:Windows,a:b2,\ng2,Two,platform:Windows,a:b1,\ng1,One,platform:Windows,a:b0,\n");
    // Beside the game when the save area has no such file; nothing when neither has it.
    files.WriteFile(files.root / "game" / "beside.txt", "g4,Four,a:b3");
    EXPECT_EQ(CallNumber("gamepad_add_hardware_mapping_from_file", Args{"beside.txt"}), 1);
    EXPECT_EQ(CallNumber("gamepad_add_hardware_mapping_from_file", Args{"missing.txt"}), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
