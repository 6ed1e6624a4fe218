// The window procedure: each message from the queue goes to the input code, the resize request,
// the focus state or the quit path.
#include <SDL2/SDL.h>

#include "platform/window/virtual_keys.h"
#include "runner/shell/standins/input.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_options.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/window_state.h"

namespace {
constexpr uint32_t kResizeAfterSize = 0x404;
constexpr uint32_t kResizeAfterDrag = 0x405;
constexpr int32_t kPointerPressed = static_cast<int32_t>(0x80000003u);
constexpr int32_t kPointerMoved = static_cast<int32_t>(0x80000002u);

void Close() {
    Console_Printf("###game_end###254\n");
    Window_PostQuit();
}

// Control and Alt reach the input code twice: the generic key, then the side-specific one.
void SendKey(const WindowMessage& m, bool down) {
    auto send = [&](int key) {
        if (down)
            IO_HandleKeyDown(key, m.modifiers, m.repeat);
        else
            IO_HandleKeyUp(key, m.modifiers);
    };
    if (m.key == kVkControl) {
        send(kVkControl);
        send(m.extended ? kVkRightControl : kVkLeftControl);
    } else if (m.key == kVkAlt) {
        send(kVkAlt);
        send(m.extended ? kVkRightAlt : kVkLeftAlt);
    } else if (m.key != kVkProcessKey && m.key != 242) {
        send(m.key);
    }
}

void KeyDown(const WindowMessage& m) {
    // Alt+F4 belongs to the window manager, which closes the window (a Close message).
    if (m.system && m.key == kVkF4) return;
    SendKey(m, true);
    if (m.system && m.key == kVkReturn && !m.repeat && g_GameOptions.altEnterTogglesFullscreen)
        WindowCore_SetFullscreen(!WindowCore_GetFullscreen());
}

void ButtonDown(const WindowMessage& m) {
    WindowState& w = Window_State();
    if (w.buttonsDown++ == 0) SDL_CaptureMouse(SDL_TRUE);
    IO_HandleMouseDown(m.button, m.x, m.y);
}

void ButtonUp(const WindowMessage& m) {
    WindowState& w = Window_State();
    if (w.buttonsDown > 0 && --w.buttonsDown == 0) SDL_CaptureMouse(SDL_FALSE);
    IO_HandleMouseUp(m.button, m.x, m.y);
}

PointerSlot* FindPointer(int64_t id) {
    for (PointerSlot& slot : Window_State().pointers)
        if (slot.state < 0 && slot.id == id) return &slot;
    return nullptr;
}

void PointerDown(const WindowMessage& m) {
    PointerSlot* slots = Window_State().pointers;
    for (int i = 0; i < kPointerSlots; ++i) {
        if (slots[i].state < 0) continue;
        slots[i] = {kPointerPressed, m.x, m.y, m.pointerId};
        IO_HandleTouch(i, m.x, m.y, true);
        return;
    }
}

void PointerUpdate(const WindowMessage& m) {
    if (PointerSlot* slot = FindPointer(m.pointerId)) {
        slot->x = m.x;
        slot->y = m.y;
        slot->state = kPointerMoved;
        IO_HandleTouch(static_cast<int>(slot - Window_State().pointers), m.x, m.y, true);
    }
}

void PointerUp(const WindowMessage& m) {
    if (PointerSlot* slot = FindPointer(m.pointerId)) {
        IO_HandleTouch(static_cast<int>(slot - Window_State().pointers), m.x, m.y, false);
        slot->id = -1;
        slot->state = 0;
    }
}

void Focus(bool on) {
    Window_State().focused = on;
    Runner_SharedBlock()->windowHasFocus = on ? 1 : 0;
}
}  // namespace

void Window_HandleMessage(const WindowMessage& m) {
    WindowState& w = Window_State();
    switch (m.type) {
        case WindowMessageType::Quit: Window_PostQuit(); break;
        case WindowMessageType::Close: Close(); break;
        case WindowMessageType::Size:
            w.clientWidth = m.x;
            w.clientHeight = m.y;
            Window_HandleThreadMessage(kResizeAfterSize, 0, 0);
            break;
        case WindowMessageType::SetFocus: Focus(true); break;
        case WindowMessageType::KillFocus:
            Focus(false);
            IO_ResetMouseButtons();
            break;
        case WindowMessageType::Activate:
            if (!m.active) IO_ClearOnDeactivate();
            break;
        case WindowMessageType::ActivateApp:
            IO_ReleaseAllKeys();
            Focus(m.active);
            break;
        case WindowMessageType::KeyDown: KeyDown(m); break;
        case WindowMessageType::KeyUp:
            if (!(m.system && m.key == kVkF4)) SendKey(m, false);
            break;
        case WindowMessageType::Char: IO_HandleChar(m.unit); break;
        case WindowMessageType::MouseMove:
            w.mouseX = static_cast<int16_t>(m.x);
            w.mouseY = static_cast<int16_t>(m.y);
            IO_SetMousePosition(0, w.mouseX, w.mouseY);
            break;
        case WindowMessageType::MouseWheel:
            if (m.delta / 120 > 0) IO_HandleWheelUp(m.x, m.y);
            if (m.delta / 120 < 0) IO_HandleWheelDown(m.x, m.y);
            break;
        case WindowMessageType::ButtonDown: ButtonDown(m); break;
        case WindowMessageType::ButtonUp: ButtonUp(m); break;
        case WindowMessageType::PointerDown: PointerDown(m); break;
        case WindowMessageType::PointerUpdate: PointerUpdate(m); break;
        case WindowMessageType::PointerUp: PointerUp(m); break;
        case WindowMessageType::DeviceChange:
            // Gamepads are found by the input subsystem; there is nothing to re-read here yet.
            break;
        case WindowMessageType::Thread: Window_HandleThreadMessage(m.code, m.wparam, m.lparam); break;
        case WindowMessageType::None: break;
    }
}

void Window_HandleThreadMessage(uint32_t code, int64_t, int64_t) {
    WindowState& w = Window_State();
    const int countdown = Runner_FrameTiming().displayResetCountdown;
    if (code == kResizeAfterSize) {
        if (w.fullscreen || countdown > 0 || w.fullscreen != w.appliedFullscreen) return;
        w.resize.pending = true;
        const bool zero = w.clientWidth == 0 || w.clientHeight == 0;
        w.resize.width = zero ? -1 : w.clientWidth;
        w.resize.height = zero ? -1 : w.clientHeight;
        Window_StartResizeCountdown();
    } else if (code == kResizeAfterDrag) {
        w.resize.pending = true;
        w.resize.width = w.clientWidth > 1 ? w.clientWidth : 1;
        w.resize.height = w.clientHeight > 1 ? w.clientHeight : 1;
        Window_StartResizeCountdown();
    }
}
