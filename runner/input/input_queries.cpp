// What the event passes and built-ins read: the frame copy of this step.
#include "runner/input/input.h"

namespace {
// Messages that arrive during a step go to the pending copy, so these answers do not change with
// them until the next latch.
const InputFrameState& F() { return IO_Frame(); }
// Both range checks come before the lookup and short-circuit, so a bad button or device never
// becomes an index.
bool ButtonEntry(const uint8_t* table, int button, int device) {
    return IO_ValidButton(button) && IO_ValidDevice(device) && table[IO_ButtonSlot(button, device)] != 0;
}
}  // namespace

bool IO_KeyCheck(int key) { return IO_ValidKey(key) && F().keyHeld[key]; }
bool IO_KeyCheckPressed(int key) { return IO_ValidKey(key) && F().keyPressed[key]; }
bool IO_KeyCheckReleased(int key) { return IO_ValidKey(key) && F().keyReleased[key]; }

bool IO_MouseButtonDown(int button, int device) { return ButtonEntry(F().mouseHeld, button, device); }
bool IO_MouseButtonPressed(int button, int device) { return ButtonEntry(F().mousePressed, button, device); }
bool IO_MouseButtonReleased(int button, int device) { return ButtonEntry(F().mouseReleased, button, device); }
bool IO_MouseWheelUp(int device) { return IO_ValidDevice(device) && F().wheelUp[device]; }
bool IO_MouseWheelDown(int device) { return IO_ValidDevice(device) && F().wheelDown[device]; }
float IO_GetWheelDeltaX(int device) { return IO_ValidDevice(device) ? F().wheelDeltaX[device] : 0.0f; }
float IO_GetWheelDeltaY(int device) { return IO_ValidDevice(device) ? F().wheelDeltaY[device] : 0.0f; }
// Gives a button number rather than a bit mask; 0 means no button as well as an invalid device.
uint32_t IO_GetMouseButton(int device) { return IO_ValidDevice(device) ? F().mouseButton[device] : 0; }
uint32_t IO_GetMouseLastButton(int device) { return IO_ValidDevice(device) ? F().mouseLastButton[device] : 0; }

uint32_t IO_GetKeyboardKey() { return F().currentKey; }
uint32_t IO_GetLastKey() { return F().lastKey; }
uint32_t IO_GetLastChar() { return F().lastChar; }

int IO_DeviceMouseX(int device) { return IO_ValidDevice(device) ? F().deviceX[device] : 0; }
int IO_DeviceMouseY(int device) { return IO_ValidDevice(device) ? F().deviceY[device] : 0; }
// Relative motion is kept once per frame, not per device, so there is nothing to range-check.
int IO_GetMouseDeltaX() { return F().mouseDeltaX; }
int IO_GetMouseDeltaY() { return F().mouseDeltaY; }

// Reads the live map, so a changed entry counts from the next message. A code outside the table
// comes back unchanged, and an entry may itself hold any number, so callers must check the result:
// 300 stays 300 and IO_HandleKeyDown then drops it.
int IO_MapKey(int key) { return IO_ValidKey(key) ? IO_State().keyMap[key] : key; }
bool IO_MouseLocked() { return F().mouseLocked != 0; }
