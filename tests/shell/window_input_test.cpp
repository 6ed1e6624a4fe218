// SDL events through the message queue and the window procedure into the input state, latched by
// the step's input phase: editing keys, typed text, the wheel, clicks and the focus.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/window/messages.h"
#include "runner/input/input.h"
#include "runner/input/keyboard_string.h"
#include "runner/input/pointer_slots.h"
#include "runner/shell/window.h"

namespace VH_UNITY_ID {

namespace {

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform_InitVideo());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Restart();
    }
    void TearDown() override { Restart(); }
    static void Restart() {
        std::fill(IO_PointerSlots(), IO_PointerSlots() + kPointerSlots, PointerSlot{});
        IO_Init();
        IO_Update();
    }
    // The events reach input when the frame loop drains the queue; the next step latches them.
    static void Step() {
        Window_ProcessMessages();
        IO_Update();
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static void Key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        Push(e);
    }
    static void TypeText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        Push(e);
    }
    static void Button(Uint8 button, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    static void Finger(Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        Push(e);
    }
    static void Focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Push(e);
    }
};

TEST_F(WindowInput, EditingKeysTypeControlCharactersThatNeverEnterTheText) {
    TypeText("añ€");
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "añ€");
    const struct {
        SDL_Scancode key;
        uint32_t character;
        const char* text;
    } cases[] = {
        {SDL_SCANCODE_RETURN, 13, "añ€"},
        {SDL_SCANCODE_TAB, 9, "añ€"},
        {SDL_SCANCODE_ESCAPE, 27, "añ€"},
        {SDL_SCANCODE_BACKSPACE, 8, "añ"},
    };
    for (const auto& c : cases) {
        Key(c.key, true);
        Key(c.key, false);
        Step();
        EXPECT_EQ(IO_GetLastChar(), c.character) << c.character;
        EXPECT_STREQ(IO_GetKeyboardString(), c.text) << c.character;
        EXPECT_TRUE(IO_KeyCheckPressed(int(c.character)) && IO_KeyCheckReleased(int(c.character)));
    }
    // Held down, the key repeats its character too.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    repeat.key.repeat = 1;
    Push(repeat);
    Key(SDL_SCANCODE_BACKSPACE, false);
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "a");
    EXPECT_FALSE(IO_KeyCheckPressed(8));
}

TEST_F(WindowInput, TheWheelCountsNotchesForOneStep) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;  // towards the user: -240 in 120ths of a notch
    Push(wheel);
    Step();
    EXPECT_TRUE(IO_MouseWheelDown(0) && !IO_MouseWheelUp(0));
    EXPECT_EQ(IO_GetWheelDeltaY(0), -2.0f);
    EXPECT_EQ(IO_GetWheelDeltaX(0), 0.0f);
    Step();
    EXPECT_FALSE(IO_MouseWheelDown(0));
    EXPECT_EQ(IO_GetWheelDeltaY(0), 0.0f);
    wheel.wheel.y = 1;
    Push(wheel);
    Step();
    EXPECT_TRUE(IO_MouseWheelUp(0));
    EXPECT_EQ(IO_GetWheelDeltaY(0), 1.0f);
}

TEST_F(WindowInput, AClickIsPressedInTheStepAfterItArrives) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 12;
    move.motion.y = 34;
    Push(move);
    Button(SDL_BUTTON_LEFT, true, 12, 34);
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0) && IO_MouseButtonDown(1, 0));
    EXPECT_EQ(IO_DeviceMouseX(0), 12);
    EXPECT_EQ(IO_DeviceMouseY(0), 34);
    Button(SDL_BUTTON_LEFT, false, 12, 34);
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0) && !IO_MouseButtonDown(1, 0));
}

// A press and release that arrive before one step (a quick click, a touchpad tap, a finger tap)
// keep the press: pressed and held in that step, released in the next.
TEST_F(WindowInput, AQuickTapIsPressedInItsStepAndReleasedInTheNext) {
    const struct {
        const char* what;
        int device;
        std::function<void(bool)> send;
    } cases[] = {
        {"left button", 0, [](bool down) { Button(SDL_BUTTON_LEFT, down, 5, 6); }},
        {"finger", 0, [](bool down) { Finger(down ? SDL_FINGERDOWN : SDL_FINGERUP, 9); }},
    };
    for (const auto& c : cases) {
        c.send(true);
        c.send(false);
        Step();
        EXPECT_TRUE(IO_MouseButtonPressed(1, c.device) && IO_MouseButtonDown(1, c.device)) << c.what;
        EXPECT_FALSE(IO_MouseButtonReleased(1, c.device)) << c.what;
        Step();
        EXPECT_TRUE(IO_MouseButtonReleased(1, c.device) && !IO_MouseButtonDown(1, c.device)) << c.what;
        EXPECT_FALSE(IO_MouseButtonPressed(1, c.device)) << c.what;
        Step();
        EXPECT_FALSE(IO_MouseButtonReleased(1, c.device) || IO_MouseButtonDown(1, c.device)) << c.what;
        EXPECT_FALSE(PointerSlot_InUse(IO_PointerSlots()[0])) << c.what;
    }
    // The right button has no pointer slot: its quick click is kept the same way.
    Button(SDL_BUTTON_RIGHT, true, 5, 6);
    Button(SDL_BUTTON_RIGHT, false, 5, 6);
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0) && IO_MouseButtonDown(2, 0));
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(2, 0) && !IO_MouseButtonDown(2, 0));
    // Down, up and down again before a step: the button is simply down.
    for (bool down : {true, false, true}) Button(SDL_BUTTON_LEFT, down, 5, 6);
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0) && IO_MouseButtonDown(1, 0));
    Step();
    EXPECT_TRUE(IO_MouseButtonDown(1, 0) && !IO_MouseButtonReleased(1, 0));
    Button(SDL_BUTTON_LEFT, false, 5, 6);
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    // A held button let go between steps reports only the release, as before.
    Button(SDL_BUTTON_LEFT, true, 5, 6);
    Step();
    Button(SDL_BUTTON_LEFT, false, 5, 6);
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0) && !IO_MouseButtonPressed(1, 0));
}

TEST_F(WindowInput, LosingAndRegainingTheFocusClearsKeysAndButtons) {
    Key(SDL_SCANCODE_A, true);
    Button(SDL_BUTTON_LEFT, true, 1, 1);  // slot 0: device 0
    Button(SDL_BUTTON_RIGHT, true, 1, 1);
    Finger(SDL_FINGERDOWN, 5);            // slot 1: device 1
    Step();
    ASSERT_TRUE(IO_KeyCheck(65) && IO_MouseButtonDown(1, 0) && IO_MouseButtonDown(2, 0));
    ASSERT_TRUE(IO_MouseButtonDown(1, 1));
    Focus(false);
    Focus(true);
    Step();
    EXPECT_FALSE(IO_KeyCheck(65));
    EXPECT_EQ(IO_GetKeyboardKey(), 0u);
    EXPECT_FALSE(IO_MouseButtonDown(1, 0) || IO_MouseButtonDown(2, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 0u);
    EXPECT_FALSE(IO_MouseButtonDown(1, 1));
    Key(SDL_SCANCODE_A, true);  // the key, still down, repeats: pressed again after the clear
    Step();
    EXPECT_TRUE(IO_KeyCheckPressed(65));
    Key(SDL_SCANCODE_A, false);
    Button(SDL_BUTTON_LEFT, false, 1, 1);
    Button(SDL_BUTTON_RIGHT, false, 1, 1);
    Finger(SDL_FINGERUP, 5);
    Step();
    EXPECT_FALSE(PointerSlot_InUse(IO_PointerSlots()[0]) || PointerSlot_InUse(IO_PointerSlots()[1]));
}

TEST_F(WindowInput, AFingerNeverPassesForTheMouse) {
    Finger(SDL_FINGERDOWN, 0);  // SDL's first finger id is the mouse's pointer id here
    Step();
    EXPECT_EQ(PointerSlot_Mouse(), -1);
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0));  // a touch point in slot 0 is device 0
    Finger(SDL_FINGERUP, 0);
    Step();
    EXPECT_FALSE(PointerSlot_InUse(IO_PointerSlots()[0]));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));  // the release is not lost to the mouse taking device 0 back
}
}  // namespace
}  // namespace VH_UNITY_ID
