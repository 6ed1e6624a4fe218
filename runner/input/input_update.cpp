// The per-step latch: the pending copy becomes the frame copy the step's passes read.
#include <cstring>

#include "platform/window/system_input.h"
#include "runner/input/input.h"
#include "runner/input/input_window.h"
#include "runner/input/pointer_slots.h"
#include "runner/input/standins/input_devices.h"

namespace {
constexpr int kShift = 16, kLeftShift = 160, kRightShift = 161;

// The first latch after start-up: what arrived before it is dropped.
void Resync(InputPendingState& p, const InputFrameState& f) {
    std::memcpy(p.keyHeld, f.keyHeld, sizeof p.keyHeld);
    std::memcpy(p.keyPressed, f.keyPressed, sizeof p.keyPressed);
    std::memcpy(p.keyReleased, f.keyReleased, sizeof p.keyReleased);
    p.currentKey = f.currentKey;
    p.lastKey = f.lastKey;
    std::memcpy(p.text, f.text, sizeof p.text);
    p.lastChar = f.lastChar;
    for (int b = 1; b <= kInputButtons; ++b) {
        p.mouseHeld[b - 1] = f.mouseHeld[IO_ButtonSlot(b, 0)];
        p.mousePressed[b - 1] = f.mousePressed[IO_ButtonSlot(b, 0)];
        p.mouseReleased[b - 1] = f.mouseReleased[IO_ButtonSlot(b, 0)];
    }
    p.mouseButton = f.mouseButton[0];
    p.mouseLastButton = f.mouseLastButton[0];
    p.wheelUp = f.wheelUp[0];
    p.wheelDown = f.wheelDown[0];
    p.wheelDeltaX = f.wheelDeltaX[0];
    p.wheelDeltaY = f.wheelDeltaY[0];
    std::memset(p.upDeferred, 0, sizeof p.upDeferred);
    std::memset(p.deviceWentDown, 0, sizeof p.deviceWentDown);
    p.resync = false;
}

// The window reports only the generic Shift (16); the sides come from the system.
void DeriveShiftSide(InputPendingState& p, const InputFrameState& f, int code, bool down) {
    const bool was = f.keyHeld[code] != 0;
    if (down && p.keyHeld[kShift]) {
        p.keyHeld[code] = 1;
        p.keyReleased[code] = 0;
        if (!was) p.keyPressed[code] = 1;
    } else {
        p.keyHeld[code] = 0;
        p.keyPressed[code] = 0;
        if (was) p.keyReleased[code] = 1;
    }
}

// Which device the system mouse is this step (-1: none) and the first device the left-button loop
// covers.
void MouseDevice(const InputPendingState& p, InputFrameState& f, int* loopFrom) {
    *loopFrom = 0;
    PointerSlot* slots = IO_PointerSlots();
    int device = PointerSlot_Mouse();
    if (device >= 0) {
        slots[device].x = f.mouseX;
        slots[device].y = f.mouseY;
        slots[device].state = kPointerStillDown;
    } else if (!PointerSlot_InUse(slots[0])) {
        device = 0;
        *loopFrom = 1;
    }
    if (device < 0) return;
    f.deviceX[device] = f.mouseX;
    f.deviceY[device] = f.mouseY;
    for (int b = 1; b <= kInputButtons; ++b) {
        if (p.mousePressed[b - 1]) f.mousePressed[IO_ButtonSlot(b, device)] = 1;
        if (p.mouseReleased[b - 1]) f.mouseReleased[IO_ButtonSlot(b, device)] = 1;
    }
}

void MouseMotion(InputFrameState& f) {
    if (f.mouseLocked) {
        const int cx = InputWindow_ClientWidth() / 2, cy = InputWindow_ClientHeight() / 2;
        if (f.lockSettleFrames > 0) {
            --f.lockSettleFrames;
            f.mouseDeltaX = f.mouseDeltaY = 0;
        } else {
            f.mouseDeltaX = f.mouseX - cx;
            f.mouseDeltaY = f.mouseY - cy;
        }
        InputWindow_SetMousePosition(cx, cy);
    } else {
        f.mouseDeltaX = f.mouseX - f.previousMouseX;
        f.mouseDeltaY = f.mouseY - f.previousMouseY;
    }
    f.previousMouseX = f.mouseX;
    f.previousMouseY = f.mouseY;
}
}  // namespace

void IO_LatchPending() {
    InputPendingState& p = IO_Pending();
    InputFrameState& f = IO_Frame();
    if (p.resync) Resync(p, f);
    // The releases of the quick taps the last latch reported as presses.
    for (int b = 1; b <= kInputButtons; ++b)
        if (p.upDeferred[b - 1]) IO_HandleMouseUp(b, p.upDeferredX[b - 1], p.upDeferredY[b - 1]);
    bool left = false, right = false;
    Platform_ShiftKeysDown(&left, &right);
    DeriveShiftSide(p, f, kLeftShift, left);
    DeriveShiftSide(p, f, kRightShift, right);

    f.lastChar = p.lastChar;
    std::memcpy(f.text, p.text, sizeof f.text[0] * size_t(IO_State().textChanged));
    IO_State().textChanged = 0;
    f.lastKey = p.lastKey;
    f.currentKey = p.currentKey;
    std::memcpy(f.keyHeld, p.keyHeld, sizeof f.keyHeld);
    // Selects rather than stores under a condition: the compiler takes the keys a vector at a time.
    for (int k = 0; k < kInputKeys; ++k) {
        f.keyPressed[k] = p.keyPressed[k] ? uint8_t(1) : f.keyPressed[k];
        f.keyReleased[k] = p.keyReleased[k] ? uint8_t(1) : f.keyReleased[k];
    }

    f.mouseLastButton[0] = p.mouseLastButton;
    f.mouseButton[0] = p.mouseButton;
    for (int b = 1; b <= kInputButtons; ++b) f.mouseHeld[IO_ButtonSlot(b, 0)] = p.mouseHeld[b - 1];
    f.wheelUp[0] = p.wheelUp;
    f.wheelDown[0] = p.wheelDown;
    f.wheelDeltaX[0] = p.wheelDeltaX;
    f.wheelDeltaY[0] = p.wheelDeltaY;

    Platform_CursorScreenPosition(&f.cursorScreenX, &f.cursorScreenY);
    f.mouseX = p.mouseX;
    f.mouseY = p.mouseY;

    int loopFrom = 0;
    MouseDevice(p, f, &loopFrom);
    // Device 0 is the system mouse again, but a touch point that left slot 0 still reports its release.
    if (loopFrom == 1 && (p.previousDeviceDown[0] & 1) && !(p.deviceDown[0] & 1))
        f.mouseReleased[IO_ButtonSlot(1, 0)] = 1;
    // Touch points (and the held mouse) by their device words; only the left button is tracked so.
    for (int d = loopFrom; d < kInputDevices; ++d) {
        const uint32_t down = p.deviceDown[d];
        const bool changed = ((down ^ p.previousDeviceDown[d]) & 1) != 0;
        const int slot = IO_ButtonSlot(1, d);
        f.mouseHeld[slot] = (down & 1) ? 1 : 0;
        if (changed) ((down & 1) ? f.mousePressed : f.mouseReleased)[slot] = 1;
    }
    // A touch down and up between two latches is pressed (and held) now and released at the next,
    // on any device (slot 0 freed again leaves device 0 to the mouse, which still reports it).
    for (int d = 0; d < kInputDevices; ++d) {
        const bool tapped = p.deviceWentDown[d] && !((p.deviceDown[d] | p.previousDeviceDown[d]) & 1);
        p.previousDeviceDown[d] = p.deviceDown[d] | (tapped ? 1 : 0);
        if (tapped) f.mousePressed[IO_ButtonSlot(1, d)] = f.mouseHeld[IO_ButtonSlot(1, d)] = 1;
    }
    std::memset(p.deviceWentDown, 0, sizeof p.deviceWentDown);

    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    std::memset(p.mousePressed, 0, sizeof p.mousePressed);
    std::memset(p.mouseReleased, 0, sizeof p.mouseReleased);
    p.wheelUp = p.wheelDown = 0;
    p.wheelDeltaX = p.wheelDeltaY = 0;
}

void IO_Update() {
    InputFrameState& f = IO_Frame();
    std::memset(f.keyPressed, 0, sizeof f.keyPressed);
    std::memset(f.keyReleased, 0, sizeof f.keyReleased);
    std::memset(f.mousePressed, 0, sizeof f.mousePressed);
    std::memset(f.mouseReleased, 0, sizeof f.mouseReleased);
    std::memset(f.wheelUp, 0, sizeof f.wheelUp);
    std::memset(f.wheelDown, 0, sizeof f.wheelDown);
    if (!InputDevices_PlaybackFromFile(&f)) {
        IO_LatchPending();
        MouseMotion(f);
        InputDevices_Poll(&f);
    } else {
        IO_State().textChanged = kInputTextCapacity;
    }
    InputDevices_RecordFrame(f);
}
