// The window procedure: each message from the queue goes to the input code, the resize request,
// the focus state or the quit path.
#include <SDL2/SDL.h>

#include "platform/window/virtual_keys.h"
#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/input.h"
#include "runner/input/pointer_slots.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_options.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/window_state.h"
#include "runner/core/core_state.h"

namespace {
constexpr uint32_t kResizeAfterSize = 0x404;
constexpr uint32_t kResizeAfterDrag = 0x405;
// The wheel delta of one full notch, so a delta of 60 is half a step.
constexpr double kWheelNotch = 120.0;

// Unlike a Quit message, a close also prints the game-end line before it posts the quit.
void Close() {
    Console_Printf("###game_end###254\n");
    Window_PostQuit();
}

// Control and Alt reach the input code twice: the generic key, then the side-specific one.
void SendKey(const WindowMessage& m, bool down) {
    // Only a key press carries the repeat flag; a release has none.
    auto send = [&](int key) {
        if (down)
            IO_HandleKeyDown(key, m.repeat);
        else
            IO_HandleKeyUp(key);
    };
    if (m.key == kVkControl) {
        send(kVkControl);
        // The extended flag tells the right-hand key from the left, so a right Control arrives as
        // kVkControl and then kVkRightControl.
        send(m.extended ? kVkRightControl : kVkLeftControl);
    } else if (m.key == kVkAlt) {
        send(kVkAlt);
        send(m.extended ? kVkRightAlt : kVkLeftAlt);
    } else {
        send(m.key);
    }
}

void KeyDown(const WindowMessage& m) {
    // Alt+F4 belongs to the window manager, which closes the window (a Close message).
    if (m.system && m.key == kVkF4) return;
    // A process key has been taken by the input method, so it does not count as a key press of the
    // game.
    if (m.key == kVkProcessKey || m.key == 242) return;
    SendKey(m, true);
    // The game has already received Enter by now. Repeats are left out, or holding the keys would
    // switch back and forth.
    if (m.system && m.key == kVkReturn && !m.repeat && Core_State().options.game.altEnterTogglesFullscreen)
        WindowCore_SetFullscreen(!WindowCore_GetFullscreen());
}

void ButtonDown(const WindowMessage& m) {
    WindowState& w = Window_State();
    // The first button captures the mouse, so a drag that leaves the window still reports its
    // movement and release. With two buttons held the count goes 1, 2, 1, 0, and the capture ends
    // only at 0.
    if (w.buttonsDown++ == 0) SDL_CaptureMouse(SDL_TRUE);
    IO_HandleMouseDown(m.button, m.x, m.y);
}

void ButtonUp(const WindowMessage& m) {
    WindowState& w = Window_State();
    // The test against zero keeps a release without a counted press from making the count
    // negative. The input code is told of the release either way.
    if (w.buttonsDown > 0 && --w.buttonsDown == 0) SDL_CaptureMouse(SDL_FALSE);
    IO_HandleMouseUp(m.button, m.x, m.y);
}

void Wheel(const WindowMessage& m) {
    // A zero delta would otherwise count as a step down in the test below.
    if (m.delta == 0) return;
    // The exact amount is kept beside the step: a delta of 60 stores 0.5 but still makes one whole
    // wheel-up call.
    IO_SetPendingWheelDelta(0.0f, float(m.delta / kWheelNotch));
    if (m.delta > 0)
        IO_HandleWheelUp();
    else
        IO_HandleWheelDown();
}

// A touch point takes the first free slot; one below 10 is also that pointer device.
void PointerDown(const WindowMessage& m) {
    const int slot = PointerSlot_FirstFree(kPointerSlots);
    // With all slots taken the touch is dropped.
    if (slot < 0) return;
    IO_PointerSlots()[slot] = {kPointerWentDown, m.x, m.y, m.pointerId};
    IO_SetDevicePosition(slot, m.x, m.y);
    IO_SetDeviceDown(slot, true);
}

void PointerUpdate(const WindowMessage& m) {
    const int slot = PointerSlot_Find(m.pointerId);
    if (slot < 0) return;
    IO_PointerSlots()[slot] = {kPointerStillDown, m.x, m.y, m.pointerId};
    IO_SetDevicePosition(slot, m.x, m.y);
    IO_SetDeviceDown(slot, true);
}

void PointerUp(const WindowMessage& m) {
    const int slot = PointerSlot_Find(m.pointerId);
    if (slot < 0) return;
    // The last position stays readable, while the id of -1 separates the slot from the pointer
    // that left.
    IO_PointerSlots()[slot] = {0, m.x, m.y, -1};
    IO_SetDeviceDown(slot, false);
}

void Focus(bool on) {
    Window_State().focused = on;
    // The shared block carries the same focus state as WindowState, so both change together here.
    Runner_SharedBlock()->windowHasFocus = on ? 1 : 0;
}

// Keys and the system mouse's buttons are dropped when the application is switched, either way.
void Activate() {
    IO_ClearKeyboard();
    IO_ClearMouse(0);
}

// No button of any device stays down once the focus is gone.
void ReleaseAllButtons() {
    // Buttons count from 1 and devices from 0, hence the different loop bounds.
    for (int device = 0; device < kInputDevices; ++device)
        for (int button = 1; button <= kInputButtons; ++button) IO_ClearMouseButton(button, device);
}
}  // namespace

void Window_HandleMessage(const WindowMessage& m) {
    WindowState& w = Window_State();
    switch (m.type) {
        case WindowMessageType::Quit: Window_PostQuit(); break;
        case WindowMessageType::Close: Close(); break;
        case WindowMessageType::Size:
            // Set before the handler call, which reads the new size from the state. The client
            // size is updated even if that call makes no request.
            w.clientWidth = m.x;
            w.clientHeight = m.y;
            Window_HandleThreadMessage(kResizeAfterSize, 0, 0);
            break;
        case WindowMessageType::SetFocus: Focus(true); break;
        case WindowMessageType::KillFocus:
            Focus(false);
            ReleaseAllButtons();
            break;
        case WindowMessageType::Activate: Activate(); break;
        case WindowMessageType::ActivateApp: Focus(m.active); break;
        case WindowMessageType::KeyDown: KeyDown(m); break;
        case WindowMessageType::KeyUp:
            // The press of Alt+F4 was not passed on, so its release is not either.
            if (!(m.system && m.key == kVkF4)) SendKey(m, false);
            break;
        case WindowMessageType::Char: IO_HandleChar(m.character); break;
        // The casts keep the sign of 16-bit coordinates: 65535 becomes -1, a point just left of or
        // above the client area.
        case WindowMessageType::MouseMove: IO_SetPendingMousePosition(int16_t(m.x), int16_t(m.y)); break;
        case WindowMessageType::MouseWheel: Wheel(m); break;
        case WindowMessageType::ButtonDown: ButtonDown(m); break;
        case WindowMessageType::ButtonUp: ButtonUp(m); break;
        case WindowMessageType::PointerDown: PointerDown(m); break;
        case WindowMessageType::PointerUpdate: PointerUpdate(m); break;
        case WindowMessageType::PointerUp: PointerUp(m); break;
        case WindowMessageType::DeviceChange: Gamepad_DeviceChange(); break;
        case WindowMessageType::Thread: Window_HandleThreadMessage(m.code, m.wparam, m.lparam); break;
        case WindowMessageType::None: break;
    }
}

void Window_HandleThreadMessage(uint32_t code, int64_t, int64_t) {
    WindowState& w = Window_State();
    const int countdown = Runner_FrameTiming().displayResetCountdown;
    if (code == kResizeAfterSize) {
        // A size message makes no request in fullscreen, while a countdown runs (as after
        // WindowCore_SetSize), or when leaving fullscreen has been asked for but not yet applied.
        if (w.fullscreen || countdown > 0 || w.fullscreen != w.appliedFullscreen) return;
        w.resize.pending = true;
        // One zero side makes both unknown: 800x0 is requested as -1, -1.
        const bool zero = w.clientWidth == 0 || w.clientHeight == 0;
        w.resize.width = zero ? -1 : w.clientWidth;
        w.resize.height = zero ? -1 : w.clientHeight;
        Window_StartResizeCountdown();
    } else if (code == kResizeAfterDrag) {
        // This path has no such checks: it replaces a waiting request and restarts the countdown.
        // Each side is at least 1, so 0x300 becomes 1x300.
        w.resize.pending = true;
        w.resize.width = w.clientWidth > 1 ? w.clientWidth : 1;
        w.resize.height = w.clientHeight > 1 ? w.clientHeight : 1;
        Window_StartResizeCountdown();
    }
}
