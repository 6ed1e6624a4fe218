// Clearing input: after a shown runtime error, at the first room, on (de)activation, by built-ins.
#include <cstring>

#include "runner/core/base/host_window.h"
#include "runner/input/input.h"
#include "runner/input/keyboard_string.h"

namespace {
// Wipes the frame copy and the pending copy together; keys left in the pending one would come back
// with the next latch.
void ClearKeyTables() {
    InputFrameState& f = IO_Frame();
    InputPendingState& p = IO_Pending();
    std::memset(f.keyHeld, 0, sizeof f.keyHeld);
    std::memset(f.keyPressed, 0, sizeof f.keyPressed);
    std::memset(f.keyReleased, 0, sizeof f.keyReleased);
    std::memset(p.keyHeld, 0, sizeof p.keyHeld);
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    f.currentKey = f.lastKey = f.lastChar = 0;
    p.currentKey = p.lastKey = p.lastChar = 0;
    f.anyKeyHeld = f.anyKeyPressed = f.anyKeyReleased = 0;
}

// A shown runtime error clears the input.
[[maybe_unused]] const bool g_clearInstalled = HostInput_SetClear(IO_Clear);
}  // namespace

void IO_ClearKeyboard() { ClearKeyTables(); }

void IO_Clear() {
    IO_ClearText();
    ClearKeyTables();
    // Only device 0 is cleared here; the buttons of the other pointer devices keep their state.
    IO_ClearMouse(0);
}

void IO_ClearKey(int key) {
    if (!IO_ValidKey(key)) return;
    IO_Frame().keyHeld[key] = IO_Frame().keyPressed[key] = IO_Frame().keyReleased[key] = 0;
    IO_Pending().keyHeld[key] = IO_Pending().keyPressed[key] = IO_Pending().keyReleased[key] = 0;
}

void IO_ClearMouse(int device) {
    if (!IO_ValidDevice(device)) return;
    InputFrameState& f = IO_Frame();
    InputPendingState& p = IO_Pending();
    f.mouseButton[device] = f.mouseLastButton[device] = 0;
    // Buttons count from 1, so the loop includes kInputButtons itself.
    for (int b = 1; b <= kInputButtons; ++b) IO_ClearMouseButton(b, device);
    f.wheelUp[device] = f.wheelDown[device] = 0;
    p.deviceDown[device] = 0;
    p.deviceWentDown[device] = 0;
    // The pending button and wheel fields exist once, for the system mouse, so clearing another
    // device must not touch them.
    if (device != 0) return;
    p.mouseButton = p.mouseLastButton = 0;
    p.wheelUp = p.wheelDown = 0;
}

void IO_ClearMouseButton(int button, int device) {
    if (!IO_ValidButton(button) || !IO_ValidDevice(device)) return;
    InputFrameState& f = IO_Frame();
    const int slot = IO_ButtonSlot(button, device);
    f.mouseHeld[slot] = f.mousePressed[slot] = f.mouseReleased[slot] = 0;
    // Button b is bit b - 1 of the device word: button 3 clears the bit of value 4 and leaves the
    // others.
    IO_Pending().deviceDown[device] &= ~(1u << (button - 1));
    if (device != 0) return;
    InputPendingState& p = IO_Pending();
    p.mouseHeld[button - 1] = p.mousePressed[button - 1] = p.mouseReleased[button - 1] = 0;
    // A release that IO_HandleMouseUp held back goes too, so it cannot turn up later for a press
    // that has been cleared.
    p.upDeferred[button - 1] = 0;
}
