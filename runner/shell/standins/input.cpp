// Stand-in input state: plain tables the window procedure fills and each step's input phase
// advances.
#include "runner/shell/standins/input.h"

#include "runner/core/base/host_window.h"

#include <cstring>

namespace {
// Indexed by button number, so slot 0 stays false. The down flags and the position follow events
// at once; the pending flags gather edges until IO_UpdateInput moves them into pressed and
// released.
struct Mouse {
    int x = 0, y = 0;
    bool down[6] = {}, pendingPressed[6] = {}, pendingReleased[6] = {};
    bool pressed[6] = {}, released[6] = {};
};
struct State {
    IO_KeyState keys{};
    bool keyDown[256] = {}, pendingPressed[256] = {}, pendingReleased[256] = {};
    int lastKey = 0;
    uint32_t lastChar = 0;
    std::u16string typed;
    Mouse mice[kInputMouseDevices];
    IO_TouchPoint touches[kInputTouchSlots];
    bool wheelUp = false, wheelDown = false, pendingWheelUp = false, pendingWheelDown = false;
};
State g_state;

bool ValidKey(int key) { return key >= 0 && key < 256; }
bool ValidButton(int button, int device) {
    return button >= 1 && button <= 5 && device >= 0 && device < kInputMouseDevices;
}
// Queues a release only for keys that are down. Presses still pending are kept, so a key pressed
// since the last update reports pressed, held and released together in the next step.
void ReleaseKeys() {
    for (int k = 0; k < 256; ++k)
        if (g_state.keyDown[k]) {
            g_state.keyDown[k] = false;
            g_state.pendingReleased[k] = true;
        }
}
}  // namespace

void IO_Init() { g_state = State{}; }

void IO_HandleKeyDown(int key, int, bool) {
    if (!ValidKey(key)) return;
    // Repeated key-downs of a held key arrive here too; testing keyDown before setting it makes
    // only the first one a press. The last key is updated by repeats as well.
    if (!g_state.keyDown[key]) g_state.pendingPressed[key] = true;
    g_state.keyDown[key] = true;
    g_state.lastKey = key;
}

void IO_HandleKeyUp(int key, int) {
    if (!ValidKey(key)) return;
    g_state.keyDown[key] = false;
    // Queued even when the key was not down, as when IO_Clear ran while it was held.
    g_state.pendingReleased[key] = true;
}

void IO_HandleChar(uint32_t unit) {
    g_state.lastChar = unit;
    // Backspace (8) takes back one UTF-16 unit, so a surrogate pair needs two. Other units below
    // 32 change only the last character, not the typed text.
    if (unit == 8) {
        if (!g_state.typed.empty()) g_state.typed.pop_back();
    } else if (unit >= 32) {
        g_state.typed.push_back(static_cast<char16_t>(unit));
    }
}

namespace {
void MouseButton(int button, int x, int y, int device, bool down) {
    // A bad button or device drops the whole event, its position included.
    if (!ValidButton(button, device)) return;
    Mouse& m = g_state.mice[device];
    m.x = x;
    m.y = y;
    m.down[button] = down;
    (down ? m.pendingPressed : m.pendingReleased)[button] = true;
}
}  // namespace

void IO_HandleMouseDown(int button, int x, int y, int device) { MouseButton(button, x, y, device, true); }
void IO_HandleMouseUp(int button, int x, int y, int device) { MouseButton(button, x, y, device, false); }

void IO_HandleWheelUp(int, int) { g_state.pendingWheelUp = true; }
void IO_HandleWheelDown(int, int) { g_state.pendingWheelDown = true; }

void IO_HandleTouch(int slot, int x, int y, bool down) {
    if (slot < 0 || slot >= kInputTouchSlots) return;
    g_state.touches[slot] = {x, y, down};
}

void IO_ResetMouseButtons() {
    // Only the live flags drop: no release is queued, and edges already pending still reach the
    // next update.
    for (Mouse& m : g_state.mice)
        for (bool& down : m.down) down = false;
}

void IO_SetMousePosition(int device, int x, int y) {
    if (device < 0 || device >= kInputMouseDevices) return;
    g_state.mice[device].x = x;
    g_state.mice[device].y = y;
}

void IO_GetMousePosition(int device, int* x, int* y) {
    const bool valid = device >= 0 && device < kInputMouseDevices;
    *x = valid ? g_state.mice[device].x : 0;
    *y = valid ? g_state.mice[device].y : 0;
}

void IO_Clear() {
    Mouse mice[kInputMouseDevices];
    for (int d = 0; d < kInputMouseDevices; ++d) {
        // Positions survive the reset, otherwise each pointer would read 0, 0 until its next
        // event. Everything else goes, pending edges included, so a key held now reports no
        // release from the clear itself.
        mice[d].x = g_state.mice[d].x;
        mice[d].y = g_state.mice[d].y;
    }
    g_state = State{};
    for (int d = 0; d < kInputMouseDevices; ++d) g_state.mice[d] = mice[d];
}

void IO_ClearOnDeactivate() { IO_Clear(); }

namespace {
// A runtime error report clears the input.
[[maybe_unused]] const bool g_inputClearInstalled = HostInput_SetClear(IO_Clear);
}  // namespace
void IO_ReleaseAllKeys() { ReleaseKeys(); }

// Meant to run once a step: a second call with no events between would find the pending flags
// empty and wipe the step's pressed and released flags.
void IO_UpdateInput() {
    IO_KeyState& k = g_state.keys;
    // Cleared first because the loop only ORs into them.
    k.anyHeld = k.anyPressed = k.anyReleased = false;
    for (int i = 0; i < 256; ++i) {
        k.pressed[i] = g_state.pendingPressed[i];
        k.released[i] = g_state.pendingReleased[i];
        // A key pressed and released within one step still counts as held for that step.
        k.held[i] = g_state.keyDown[i] || k.pressed[i];
        k.anyHeld |= k.held[i];
        k.anyPressed |= k.pressed[i];
        k.anyReleased |= k.released[i];
    }
    std::memset(g_state.pendingPressed, 0, sizeof g_state.pendingPressed);
    std::memset(g_state.pendingReleased, 0, sizeof g_state.pendingReleased);
    for (Mouse& m : g_state.mice) {
        for (int b = 0; b < 6; ++b) {
            m.pressed[b] = m.pendingPressed[b];
            m.released[b] = m.pendingReleased[b];
            m.pendingPressed[b] = m.pendingReleased[b] = false;
        }
    }
    // The wheel is a flag, not a count: three notches up between two updates read as one.
    g_state.wheelUp = g_state.pendingWheelUp;
    g_state.wheelDown = g_state.pendingWheelDown;
    g_state.pendingWheelUp = g_state.pendingWheelDown = false;
}

void IO_DrawVirtualKeys() {}

const IO_KeyState& IO_GetKeyState() { return g_state.keys; }
int IO_GetLastKey() { return g_state.lastKey; }
uint32_t IO_GetLastChar() { return g_state.lastChar; }
const std::u16string& IO_GetTypedUnits() { return g_state.typed; }
// Reads the live flag, not a step's copy: a click that went down and up between two updates reads
// pressed and released but not down, whereas a key would still read held.
bool IO_MouseButtonDown(int button, int device) {
    return ValidButton(button, device) && g_state.mice[device].down[button];
}
bool IO_MouseButtonPressed(int button, int device) {
    return ValidButton(button, device) && g_state.mice[device].pressed[button];
}
bool IO_MouseButtonReleased(int button, int device) {
    return ValidButton(button, device) && g_state.mice[device].released[button];
}
// The wheel events carry no device, so device 0 alone answers for them.
bool IO_MouseWheelUp(int device) { return device == 0 && g_state.wheelUp; }
bool IO_MouseWheelDown(int device) { return device == 0 && g_state.wheelDown; }

// Touches have no pending stage: the reference shows IO_HandleTouch's changes at once. Slots out
// of range share one static free point, so the returned reference stays valid.
const IO_TouchPoint& IO_GetTouch(int slot) {
    static const IO_TouchPoint kFree;
    return slot >= 0 && slot < kInputTouchSlots ? g_state.touches[slot] : kFree;
}
