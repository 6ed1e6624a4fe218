// What game code and the window built-ins change in the frame copy (and, where the next latch would
// undo it, in the pending copy).
#include "runner/input/input.h"

void IO_SetKeyboardKey(int64_t code) {
    // The pending copy is left alone: the next latch overwrites the value.
    if (IO_ValidKey(code)) IO_Frame().currentKey = uint32_t(code);
}

void IO_SetLastKey(int64_t code) {
    IO_Frame().lastKey = uint32_t(code);
    IO_Pending().lastKey = uint32_t(code);
    IO_Pending().currentKey = 0;
}

void IO_SetLastChar(uint8_t byte) {
    const uint32_t code = uint32_t(int32_t(int8_t(byte)));
    IO_Frame().lastChar = code;
    IO_Pending().lastChar = code;
}

void IO_SetMouseButton(int64_t value, int device) {
    if (IO_ValidButton(value) && IO_ValidDevice(device)) IO_Frame().mouseButton[device] = uint32_t(value);
}

void IO_SetMouseLastButton(int64_t value, int device) {
    if (IO_ValidButton(value) && IO_ValidDevice(device)) IO_Frame().mouseLastButton[device] = uint32_t(value);
}

void IO_SetKeyMap(int key, int code) {
    if (IO_ValidKey(key)) IO_State().keyMap[key] = code;
}

void IO_ResetKeyMap() {
    for (int k = 0; k < kInputKeys; ++k) IO_State().keyMap[k] = k;
}

void IO_SetMouseLocked(bool on) {
    InputFrameState& f = IO_Frame();
    if ((f.mouseLocked != 0) == on) return;
    f.mouseLocked = on ? 1 : 0;
    f.lockSettleFrames = kInputSettleFrames;
}
