#pragma once
// The window's message queue over SDL's event queue: each SDL event becomes one or more of the
// messages the window procedure handles, and messages posted to the thread (no window) travel as a
// registered SDL user event.
#include <cstdint>
#include <string>

enum class WindowMessageType {
    None,
    Quit,          // the thread's quit message
    Close,         // the user closes the window (or the process is asked to stop)
    Size,          // the client area changed size (0 x 0 when minimised)
    SetFocus,
    KillFocus,
    Activate,      // active: focus gained, else lost
    ActivateApp,
    KeyDown,
    KeyUp,
    Char,          // one typed character (a code point; Backspace, Tab, Return, Escape type 8, 9, 13, 27)
    MouseMove,
    MouseWheel,    // delta in 120ths of a notch, positive away from the user
    ButtonDown,    // button 1 left, 2 right, 3 middle, 4 and 5 the side buttons
    ButtonUp,
    PointerDown,   // a touch finger
    PointerUpdate,
    PointerUp,
    DeviceChange,  // a game controller came or went
    Thread,        // posted with Platform_PostThreadMessage; code in `code`
};

struct WindowMessage {
    WindowMessageType type = WindowMessageType::None;
    int32_t x = 0, y = 0;          // client position (mouse, pointer); client size (Size)
    int32_t button = 0;
    int32_t key = 0;               // virtual key
    bool extended = false;         // extended-key bit
    bool repeat = false;
    bool system = false;           // the key came with Alt held
    bool active = false;           // Activate / ActivateApp
    int32_t modifiers = 0;         // shift 1, alt 2, control 4
    uint32_t character = 0;        // Char
    int32_t delta = 0;             // MouseWheel
    int64_t pointerId = 0;
    uint32_t code = 0;             // Thread
    int64_t wparam = 0, lparam = 0;
};

// Starts SDL's event and video subsystems (idempotent); false when SDL cannot start them. With no
// SDL_VIDEODRIVER set, finding no display (SDL would fall back to a driver that shows nothing) also
// fails, and *noDisplay (when given) says that this was the reason.
bool Platform_InitVideo(bool* noDisplay = nullptr);
bool Platform_VideoReady();
// The next message, or false when the queue is empty. One SDL event may give several messages;
// they come out in order.
bool Platform_PollMessage(WindowMessage* out);
// Posts a message without a window (any thread); false when the queue cannot take it.
bool Platform_PostThreadMessage(uint32_t code, int64_t wparam, int64_t lparam);
