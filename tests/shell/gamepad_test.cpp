// Gamepads as a game meets them: SDL virtual controllers come and go through the window's messages,
// the frame's input latch reads them, the asynchronous pass delivers "gamepad discovered" and
// "gamepad lost" to a System event, and game code reads values through the gamepad built-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/shell/gamepad_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace roomgame;
using namespace calltest;
using padtest::Gamepads;
using padtest::PadEvent;
using padtest::VirtualPad;
using padtest::kA, padtest::kGuide, padtest::kLeftX, padtest::kLeftY;
namespace xbox = padtest::xbox;
using ::testing::HasSubstr;

namespace {

// Bits combined with an index when a value is read. kCross reads the other kind of input, an axis
// as a button or a button as an axis; kNegativeHalf then takes the negative side of the axis, and
// kInvert turns the sign of an axis. For example, 0x1003 given to the axis reader reads button 3.
constexpr int kCross = 0x1000, kNegativeHalf = 0x2000, kInvert = 0x8000;

TEST_F(Gamepads, TheTableHasTwelveSlotsOrFourWithoutRawControllers) {
    Start();
    EXPECT_EQ(CallNumber("gamepad_is_supported"), 1);
    // Slots 0 to 3 are for Xbox pads and 4 to 11 for raw controllers, so 12 is the first index out
    // of range.
    EXPECT_EQ(CallNumber("gamepad_get_device_count"), 12);
    EXPECT_EQ(CallText("gamepad_get_guid", Args{Num(0)}), "none");
    EXPECT_EQ(CallText("gamepad_get_guid", Args{Num(99)}), "device index out of range");
    EXPECT_EQ(CallText("gamepad_get_guid", Args{Num(12)}), "device index out of range");
    for (double pad : {0.0, 4.0, 11.0}) {
        EXPECT_EQ(CallNumber("gamepad_is_connected", Args{Num(pad)}), 0) << pad;
        EXPECT_EQ(Value("gamepad_button_check", pad, kA), 0) << pad;
    }
    // The table has to be taken down before Start can build it with the other options.
    Gamepad_Shutdown();
    Start(false);
    EXPECT_EQ(CallNumber("gamepad_get_device_count"), 4);
    EXPECT_EQ(CallText("gamepad_get_guid", Args{Num(4)}), "device index out of range");
}

TEST_F(Gamepads, AnXboxPadIsFoundAndLostWithoutAReleaseEdge) {
    Start();
    VirtualPad& pad = Attach(VirtualPad::Xbox());
    // Xbox pads take the first four slots, so the pad is number 0 and not 4 like a raw one.
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 0}}));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(0)}), "XInput STANDARD GAMEPAD");
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(0)}), 16);
    EXPECT_EQ(CallNumber("gamepad_axis_count", Args{Num(0)}), 4);

    // The name xbox::kA is the button's number on the virtual device, while plain kA is the
    // control code that game code passes.
    pad.Button(padtest::xbox::kA, true);
    Frame();
    EXPECT_EQ(Value("gamepad_button_check_pressed", 0, kA), 1);
    // Destroys the virtual pad, so the reference taken above must not be used from here on; the
    // second pad gets its own.
    pads.clear();  // unplugged with A held
    Frame();
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad lost", 0}}));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(0)}), "");
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(0)}), 0);
    // A release edge could also show up one frame late, so two frames are looked at.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Value("gamepad_button_check_released", 0, kA), 0);
        EXPECT_EQ(Value("gamepad_button_value", 0, kA), 0);
        Frame();
    }

    // Plugged in again with A held: it starts from zero, so the press is an edge again.
    VirtualPad& again = Attach(VirtualPad::Xbox());
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 0}}));
    again.Button(padtest::xbox::kA, true);
    Frame();
    EXPECT_EQ(Value("gamepad_button_check_pressed", 0, kA), 1);
}

TEST_F(Gamepads, XboxSticksButtonsAndCodesReadInTheButtonWordLayout) {
    Start();
    VirtualPad& pad = Attach(VirtualPad::Xbox());
    // An axis is moved to 0..65535 and then scaled to -1..1. That range has no exact middle: a
    // centred stick is 32768 and reads about 0.0000153, not 0.
    const double rest = (32768.0 / 65535.0 - 0.5) * 2;
    for (double axis : {0.0, 1.0, 2.0, 3.0}) EXPECT_NEAR(Value("gamepad_axis_value", 0, axis), rest, 1e-9) << axis;
    EXPECT_NEAR(rest, 0.0000153, 1e-7);

    pad.Axis(xbox::kLeftX, -32768);
    pad.Axis(xbox::kLeftY, -32768);  // fully up
    pad.Axis(xbox::kRightX, 32767);
    pad.Axis(xbox::kLeftTrigger, 32767);
    pad.Button(xbox::kA, true);
    pad.Button(xbox::kGuide, true);
    pad.Button(xbox::kStart, true);
    Frame();
    // Count -32768 becomes 0 of 65535, and (0 - 0.5) * 2 is exactly -1.
    EXPECT_EQ(Value("gamepad_axis_value", 0, kLeftX), -1.0);
    EXPECT_EQ(Value("gamepad_axis_value", 0, 1), 1.0);  // up is positive on the device
    // The plain index 1 above gives the device's sign and the code kLeftY the opposite one, so up
    // is negative for game code that uses the codes.
    EXPECT_EQ(Value("gamepad_axis_value", 0, kLeftY), -1.0);
    EXPECT_EQ(Value("gamepad_axis_value", 0, 2), 1.0);
    EXPECT_EQ(Value("gamepad_button_value", 0, kA), 1);
    // A is bit 12 of the button word, so the plain index 12 and the code kA agree.
    EXPECT_EQ(Value("gamepad_button_value", 0, 12), 1);
    EXPECT_EQ(Value("gamepad_button_value", 0, 4), 1);  // start: bit 4
    EXPECT_EQ(Value("gamepad_button_value", 0, 10), 1);  // the left trigger over bit 10
    EXPECT_EQ(Value("gamepad_button_check", 0, 0x8007), 1);
    EXPECT_EQ(Value("gamepad_button_value", 0, 11), 0);
    // The guide button is held down on the device but is not passed on, neither as a value nor as
    // a press.
    EXPECT_EQ(Value("gamepad_button_value", 0, kGuide), 0);
    EXPECT_EQ(Value("gamepad_button_check", 0, kGuide), 0);
    EXPECT_EQ(Value("gamepad_button_check_pressed", 0, kGuide), 0);
    // A button code read as an axis selects axis 0 on these slots.
    EXPECT_EQ(Value("gamepad_axis_value", 0, kA), -1.0);

    // The stick straight down: SDL's 32767 turned up is -32767, one count short of the end.
    pad.Axis(xbox::kLeftY, 32767);
    Frame();
    // The count -32767 is 1 after the shift, which gives -1 + 2/65535, and the sign turn for
    // kLeftY makes that 1 - 2/65535.
    EXPECT_NEAR(Value("gamepad_axis_value", 0, kLeftY), 1.0 - 2.0 / 65535.0, 1e-6);
}

TEST_F(Gamepads, VibrationReachesTheMotorsEveryPolledFrame) {
    Start();
    VirtualPad& pad = Attach(VirtualPad::Xbox());
    EXPECT_EQ(CallNumber("gamepad_set_vibration", Args{Num(0), Num(0.5), Num(1.0)}), 0);
    // Setting the level doesn't drive the motors by itself; it goes out when the pad is polled in
    // the frame.
    Frame();
    // Half of 65535 is 32767.5 and is cut to 32767. The first level drives the low-frequency motor
    // and the second the high-frequency one.
    EXPECT_EQ(pad.Rumbled().low, 32767);
    EXPECT_EQ(pad.Rumbled().high, 65535);
    // Levels outside 0..1 are clamped.
    CallNumber("gamepad_set_vibration", Args{Num(0), Num(-2), Num(7)});
    Frame();
    EXPECT_EQ(pad.Rumbled().low, 0);
    EXPECT_EQ(pad.Rumbled().high, 65535);
}

TEST_F(Gamepads, ARawControllerKeepsItsCountsNameAndHats) {
    Start();
    vhtest::ConsoleCapture console;
    // Vendor 0x1234 and product 0x0100 give a GUID that no row matches, so counts, name and
    // buttons come straight from the device.
    VirtualPad& pad = Attach(VirtualPad::Raw(0x1234, 0x0100, 12, 4, 1, "Unmapped Box"));
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 4}}));
    EXPECT_EQ(CallText("gamepad_get_guid", Args{Num(4)}), "03000000341200000001000000000000");
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(4)}), "Unmapped Box");
    EXPECT_EQ(CallNumber("gamepad_button_count", Args{Num(4)}), 12);
    EXPECT_EQ(CallNumber("gamepad_axis_count", Args{Num(4)}), 4);
    EXPECT_EQ(CallNumber("gamepad_hat_count", Args{Num(4)}), 1);
    EXPECT_TRUE(console.Contains("No gamepad mapping found for GUID 03000000341200000001000000000000\n"));
    EXPECT_EQ(CallText("gamepad_get_mapping", Args{Num(4)}), "no mapping");
    // The mask adds 1 for up, 2 for right, 4 for down and 8 for left: right and up give 3, left
    // and down give 12.
    const struct {
        Uint8 hat;
        double mask;
    } hats[] = {{SDL_HAT_UP, 1}, {SDL_HAT_RIGHTUP, 3}, {SDL_HAT_CENTERED, 0}, {SDL_HAT_LEFTDOWN, 12}};
    for (const auto& h : hats) {
        pad.Hat(0, h.hat);
        Frame();
        EXPECT_EQ(Value("gamepad_hat_value", 4, 0), h.mask) << int(h.hat);
    }
    // The pad has one hat, so hat 1 doesn't exist and reads 0 instead of raising.
    EXPECT_EQ(Value("gamepad_hat_value", 4, 1), 0);
    // Raw buttons by number; the standard codes index the same numbers.
    pad.Button(2, true);
    Frame();
    EXPECT_EQ(Value("gamepad_button_check_pressed", 4, 2), 1);
    // The standard codes start at 0x8001, so 0x8003 is index 2, whatever that button is on the
    // device.
    EXPECT_EQ(Value("gamepad_button_check", 4, 0x8003), 1);
}

TEST_F(Gamepads, DeadZonesThresholdsAndAxesAsButtonsShapeRawValues) {
    Start();
    VirtualPad& pad = Attach(VirtualPad::Raw(0x1234, 0x0001, 4, 2, 0, "Stick"));
    // The two signs use different factors because a Sint16 reaches -32768 but only 32767.
    const auto at = [](double v) { return Sint16(v < 0 ? v * 32768 : v * 32767); };
    // An axis past its dead zone is stretched over the rest of its travel: (0.625 - 0.25) / (1 -
    // 0.25) = 0.5. A dead zone of 1 would make that divisor 0, yet full deflection must still read
    // 1. Read as a button, the axis is cut off below the dead zone but not stretched, so 0.7 stays
    // 0.7 with a dead zone of 0.2.
    const struct {
        double deadZone, axis, index;
        const char* reader;
        double expected;
    } cases[] = {
        {0.25, 0.625, 0, "gamepad_axis_value", 0.5},
        {0.25, 0.2, 0, "gamepad_axis_value", 0},
        {0.25, -1.0, 0, "gamepad_axis_value", -1.0},
        {0.25, 0.625, kInvert, "gamepad_axis_value", -0.5},
        {1.0, 0.99, 0, "gamepad_axis_value", 0},
        {1.0, 1.0, 0, "gamepad_axis_value", 1.0},
        {0.0, 0.625, 0, "gamepad_axis_value", 0.625},
        {0.2, 0.1, kCross, "gamepad_button_value", 0},
        {0.2, 0.7, kCross, "gamepad_button_value", 0.7},
        {0.2, -0.7, kCross | kNegativeHalf, "gamepad_button_value", 0.7},
        {0.2, 0.7, kCross | kNegativeHalf, "gamepad_button_value", 0},
    };
    for (const auto& c : cases) {
        CallNumber("gamepad_set_axis_deadzone", Args{Num(4), Num(c.deadZone)});
        pad.Axis(0, at(c.axis));
        Frame();
        EXPECT_NEAR(Value(c.reader, 4, c.index), c.expected, 1e-4)
            << c.reader << " dead zone " << c.deadZone << " axis " << c.axis << " index " << c.index;
    }
    // Threshold 0.5 on the axis read as a button: 0.5 is down, 0.49 is not.
    CallNumber("gamepad_set_axis_deadzone", Args{Num(4), Num(0)});
    CallNumber("gamepad_set_button_threshold", Args{Num(4), Num(0.5)});
    // Given as counts because 0.5 * 32767 truncates to 16383, just below the threshold. 16384 is
    // just above one half and 16056 is 0.49.
    for (auto [counts, down] : {std::pair{Sint16(16384), 1.0}, std::pair{Sint16(16056), 0.0}}) {
        pad.Axis(0, counts);
        Frame();
        EXPECT_EQ(Value("gamepad_button_check", 4, kCross), down) << counts;
    }
    // A button read as an axis.
    pad.Button(3, true);
    Frame();
    EXPECT_EQ(Value("gamepad_axis_value", 4, kCross | 3), 1);
}

TEST_F(Gamepads, LevelsOutsideZeroToOneRaiseAndKeepTheOldLevel) {
    Start();
    Attach(VirtualPad::Raw(0x1234, 0x0002, 4, 2, 0, "Stick"));
    // A level other than the default is set first, so that keeping the old one can be told from
    // falling back to the default.
    CallNumber("gamepad_set_axis_deadzone", Args{Num(4), Num(0.3)});
    EXPECT_THAT(Reported([] { CallNumber("gamepad_set_axis_deadzone", Args{Num(4), Num(1.5)}); }),
                HasSubstr("Axis dead zone is outside the accepted range"));
    // The tolerance allows for 0.3 having no exact binary form; the levels compared exactly here,
    // 0, 0.5 and 1, do have one.
    EXPECT_NEAR(CallNumber("gamepad_get_axis_deadzone", Args{Num(4)}), 0.3, 1e-6);
    EXPECT_THAT(Reported([] { CallNumber("gamepad_set_button_threshold", Args{Num(4), Num(-0.1)}); }),
                HasSubstr("Button threshold is outside the accepted range"));
    // No threshold was accepted before this, so 0.5 is the level a pad starts with.
    EXPECT_EQ(CallNumber("gamepad_get_button_threshold", Args{Num(4)}), 0.5);
    // Both ends of the range belong to it: they raise nothing and are stored as given.
    for (double level : {0.0, 1.0}) {
        EXPECT_EQ(Reported([&] { CallNumber("gamepad_set_button_threshold", Args{Num(4), Num(level)}); }), "");
        EXPECT_EQ(CallNumber("gamepad_get_button_threshold", Args{Num(4)}), level);
        EXPECT_EQ(Reported([&] { CallNumber("gamepad_set_axis_deadzone", Args{Num(4), Num(level)}); }), "");
        EXPECT_EQ(CallNumber("gamepad_get_axis_deadzone", Args{Num(4)}), level);
    }
    // Invalid pads give the defaults.
    EXPECT_EQ(CallNumber("gamepad_get_button_threshold", Args{Num(40)}), 0);
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(-1)}), "");
}

TEST_F(Gamepads, AnUnpluggedRawControllersSlotGoesToTheNextOne) {
    Start();
    Attach(VirtualPad::Raw(0x1234, 0x0010, 2, 2, 0, "First"));
    Attach(VirtualPad::Raw(0x1234, 0x0011, 2, 2, 0, "Second"));
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 4}, {"gamepad discovered", 5}}));
    // Detaching leaves the entry in the vector, so pads[1] is still the second controller
    // afterwards.
    pads[0].Detach();
    Frame();
    pads[1].Detach();
    Frame();
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad lost", 4}, {"gamepad lost", 5}}));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(5)}), "");
    Attach(VirtualPad::Raw(0x1234, 0x0012, 2, 2, 0, "Third"));
    Frame();
    // Slots 4 and 5 are both free, and the new controller gets 5, the one given up last, not the
    // lowest.
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 5}}));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(5)}), "Third");
}

// The step's read may notice an unplugged controller before the window's device message does:
// either way the game hears of the loss once.
TEST_F(Gamepads, AControllerLostBetweenMessagesAndTheStepIsLostOnce) {
    Start();
    Attach(VirtualPad::Xbox());
    Attach(VirtualPad::Raw(0x1234, 0x0060, 2, 2, 0, "Pedals"));
    EXPECT_EQ(TakeEvents().size(), 2u);
    vhtest::ConsoleCapture console;
    pads.clear();
    // These two calls are Frame without its first part, the window's messages, so the step's read
    // is the first to meet the missing pads.
    Run_StepIO();
    g.RunSteps(1);
    // Now the window's messages about the removal arrive too, and they must not report the loss a
    // second time.
    Frame();
    Frame();
    // The raw controller's loss comes first although it was attached last.
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad lost", 4}, {"gamepad lost", 0}}));
    EXPECT_TRUE(console.Contains("Lost device -> Pedals - 80040209\n"));
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(0)}), "");
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(4)}), "");
}

TEST_F(Gamepads, ValuesFreezeWhileTheWindowHasNoFocus) {
    Start();
    // Both references stay usable because the fixture reserves room for the pads; if the vector
    // grew, the first one would dangle.
    VirtualPad& xboxPad = Attach(VirtualPad::Xbox());
    VirtualPad& raw = Attach(VirtualPad::Raw(0x1234, 0x0020, 4, 2, 0, "Stick"));
    const struct {
        VirtualPad* pad;
        int button;
        double slot, code;
    } cases[] = {{&xboxPad, xbox::kA, 0, kA}, {&raw, 1, 4, 1}};
    for (const auto& c : cases) {
        // The focus change is just an event in SDL's queue until Frame has processed the messages,
        // so a frame is turned before the button is pressed.
        Focus(false);
        Frame();
        c.pad->Button(c.button, true);
        // Neither the press nor the held state may leak through, on the first frame or on a later
        // one.
        for (int frame = 0; frame < 2; ++frame) {
            Frame();
            EXPECT_EQ(Value("gamepad_button_check_pressed", c.slot, c.code), 0) << c.slot;
            EXPECT_EQ(Value("gamepad_button_check", c.slot, c.code), 0) << c.slot;
        }
        Focus(true);
        Frame();
        // Nothing was recorded while the focus was away, so a button still held when it returns
        // counts as newly pressed.
        EXPECT_EQ(Value("gamepad_button_check_pressed", c.slot, c.code), 1) << c.slot;
    }
    EXPECT_EQ(TakeEvents().size(), 2u);  // the two discoveries only
}

TEST_F(Gamepads, ARestartedGameHearsOfEveryConnectedPadAgain) {
    Start();
    Attach(VirtualPad::Xbox());
    Attach(VirtualPad::Raw(0x1234, 0x0030, 2, 2, 0, "Stick"));
    EXPECT_EQ(TakeEvents().size(), 2u);
    // The pads stay plugged in throughout. The repeated events come from the restart itself, so
    // that a game starting over can build its list of pads again.
    Command_RestartGame();
    Frame();
    Frame();
    // The events come in slot order, with the Xbox pad first.
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 0}, {"gamepad discovered", 4}}));
}

TEST_F(Gamepads, WithoutTheGamepadUseBitOnlyRawControllersAreFound) {
    // The second argument is the gamepad use bit. Without it an attached Xbox pad gives no event
    // and its slot stays unconnected, while slot numbers don't move: the raw controller is still
    // 4.
    Start(true, false);
    Attach(VirtualPad::Xbox());
    Attach(VirtualPad::Raw(0x1234, 0x0040, 2, 2, 0, "Stick"));
    EXPECT_EQ(TakeEvents(), (std::vector<PadEvent>{{"gamepad discovered", 4}}));
    EXPECT_EQ(CallNumber("gamepad_is_connected", Args{Num(0)}), 0);
}

// A description keeps its terminator whatever the length of the product name.
TEST_F(Gamepads, ALongProductNameIsCutToTheDescriptionBuffer) {
    Start();
    Attach(VirtualPad::Raw(0x1234, 0x0050, 2, 2, 0, std::string(700, 'n')));
    // 511 characters and the terminator fill a buffer of 512, so the 700-character name is cut
    // there.
    EXPECT_EQ(CallText("gamepad_get_description", Args{Num(4)}), std::string(511, 'n'));
}

TEST_F(Gamepads, NoOptionIsDefinedHere) {
    Start();
    vhtest::ConsoleCapture console;
    RValue set = Call("gamepad_set_option", Args{}.Number(4).Text("light").Number(1));
    // A refused option is reported on the console and by a false result, and the call doesn't
    // raise an error.
    EXPECT_EQ(RValue_Kind(&set), uint32_t(KIND_BOOL));
    EXPECT_EQ(set.real, 0);
    EXPECT_TRUE(console.Contains("Failed to set option 'light' for gamepad 4.\n"));
    RValue got = Call("gamepad_get_option", Args{}.Number(4).Text("light"));
    // Reading gives undefined rather than false or 0, so game code can tell a missing option from
    // one that is switched off.
    EXPECT_EQ(RValue_Kind(&got), uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(console.Contains("Could not get option 'light' for gamepad 4.\n"));
    // An invalid pad fails quietly.
    console.Clear();
    // Slot 40 lies outside the table, and its number must not appear in a message.
    Call("gamepad_set_option", Args{}.Number(40).Text("light").Number(1));
    EXPECT_FALSE(console.Contains("gamepad 40"));
}

}  // namespace
}  // namespace VH_UNITY_ID
