// The window procedure's handlers: each message goes into the pending copy as it arrives.
#include "runner/core/debug/debug_overlay.h"
#include "runner/input/dialog_form.h"
#include "runner/input/input.h"
#include "runner/input/keyboard_string.h"
#include "runner/input/pointer_slots.h"

namespace {
InputPendingState& P() { return IO_Pending(); }
}  // namespace

void IO_HandleKeyDown(int key, bool repeat) {
    // An open form in the window takes the keyboard; the game sees none of its keys.
    if (WindowForm_KeyDown(key)) return;
    const int k = IO_MapKey(key);
    // Also negative codes: a map entry may hold any number.
    if (!IO_ValidKey(k)) return;
    InputPendingState& p = P();
    p.previousKey = p.currentKey;
    p.currentKey = uint32_t(k);
    p.lastKey = uint32_t(k);
    if (!p.keyHeld[k] && !repeat) p.keyPressed[k] = 1;
    p.keyHeld[k] = 1;
}

void IO_HandleKeyUp(int key) {
    const int k = IO_MapKey(key);
    if (!IO_ValidKey(k)) return;
    InputPendingState& p = P();
    if (p.currentKey == uint32_t(k)) {
        // Back to the key that was current before this one, while it is still held.
        const bool previousHeld = IO_ValidKey(p.previousKey) && p.keyHeld[p.previousKey];
        p.currentKey = previousHeld && p.previousKey != uint32_t(k) ? p.previousKey : 0;
    }
    p.keyHeld[k] = 0;
    p.keyReleased[k] = 1;
}

void IO_HandleChar(uint32_t code) {
    if (WindowForm_Char(code)) return;
    DebugOverlay_AddInputChar(code);
    P().lastChar = code;
    IO_TypeIntoText(code);
}

void IO_HandleMouseDown(int button, int x, int y) {
    if (!IO_ValidButton(button)) return;
    if (button == 1 && WindowForm_Click(x, y)) return;
    InputPendingState& p = P();
    // Pressed again before the waiting release was latched: the button is simply down.
    p.upDeferred[button - 1] = 0;
    p.mouseLastButton = uint32_t(button);
    p.mouseButton = uint32_t(button);
    if (!p.mouseHeld[button - 1]) p.mousePressed[button - 1] = 1;
    p.mouseHeld[button - 1] = 1;
    if (button != 1) return;
    // A slot the mouse still holds (its button-up never came) is taken again rather than leaked.
    int slot = PointerSlot_Mouse();
    if (slot < 0) slot = PointerSlot_FirstFree(kMouseSlots);
    if (slot < 0) return;
    IO_PointerSlots()[slot] = {kPointerWentDown, x, y, 0};
    p.deviceDown[slot] = 1;
}

void IO_HandleMouseUp(int button, int x, int y) {
    if (!IO_ValidButton(button)) return;
    InputPendingState& p = P();
    // A press the latch has not seen yet is kept: this frame reports it, the next the release.
    if (p.mousePressed[button - 1]) {
        p.upDeferred[button - 1] = 1;
        p.upDeferredX[button - 1] = x;
        p.upDeferredY[button - 1] = y;
        return;
    }
    p.upDeferred[button - 1] = 0;
    p.mouseButton = 0;
    p.mouseHeld[button - 1] = 0;
    p.mousePressed[button - 1] = 0;
    p.mouseReleased[button - 1] = 1;
    if (button != 1) return;
    const int slot = PointerSlot_Mouse();
    if (slot < 0) return;
    IO_PointerSlots()[slot] = {0, x, y, 0};
    p.deviceDown[slot] = 0;
}

void IO_HandleWheelUp() { P().wheelUp = 1; }
void IO_HandleWheelDown() { P().wheelDown = 1; }

void IO_SetPendingMousePosition(int x, int y) {
    P().mouseX = x;
    P().mouseY = y;
}

void IO_SetPendingWheelDelta(float x, float y) {
    P().wheelDeltaX = x;
    P().wheelDeltaY = y;
}

void IO_SetDevicePosition(int device, int x, int y) {
    if (!IO_ValidDevice(device)) return;
    IO_Frame().deviceX[device] = x;
    IO_Frame().deviceY[device] = y;
}

void IO_SetDeviceDown(int device, bool down) {
    if (!IO_ValidDevice(device)) return;
    if (down) P().deviceWentDown[device] = 1;
    P().deviceDown[device] = down ? 1 : 0;
}
