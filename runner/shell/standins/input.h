#pragma once
// What the window and the frame loop hand to the input code, until the input subsystem lands.
// The stand-in keeps a plain state: key tables advanced once per step, mouse buttons and positions
// per device, the typed UTF-16 units and the touch slots. No gamepads, gestures, recording,
// playback or virtual keys.
#include <cstdint>
#include <string>

constexpr int kInputMouseDevices = 10;
constexpr int kInputTouchSlots = 128;

// Modifier bits of key events.
constexpr int kInputModShift = 1, kInputModAlt = 2, kInputModControl = 4;

void IO_Init();
void IO_HandleKeyDown(int key, int modifiers, bool repeat);
void IO_HandleKeyUp(int key, int modifiers);
// One UTF-16 unit of typed text.
void IO_HandleChar(uint32_t unit);
// Buttons 1 left, 2 right, 3 middle, 4 and 5 the side buttons; positions in window pixels.
void IO_HandleMouseDown(int button, int x, int y, int device = 0);
void IO_HandleMouseUp(int button, int x, int y, int device = 0);
void IO_HandleWheelUp(int x, int y);
void IO_HandleWheelDown(int x, int y);
// A touch slot (0..127) went down, moved (down) or up.
void IO_HandleTouch(int slot, int x, int y, bool down);
// Every device's buttons go up (the window lost focus).
void IO_ResetMouseButtons();
void IO_SetMousePosition(int device, int x, int y);
void IO_GetMousePosition(int device, int* x, int* y);  // 0, 0 for a device outside 0..9

// Resets keys, typed text and every device's buttons.
void IO_Clear();
void IO_ClearOnDeactivate();
void IO_ReleaseAllKeys();
// The input phase of a step: events since the last phase become this step's pressed/released.
void IO_UpdateInput();
void IO_DrawVirtualKeys();  // no virtual keys: nothing

// The state the keyboard pass reads (codes 0..255).
struct IO_KeyState {
    bool held[256];
    bool pressed[256];
    bool released[256];
    bool anyHeld, anyPressed, anyReleased;
};
const IO_KeyState& IO_GetKeyState();
int IO_GetLastKey();
uint32_t IO_GetLastChar();
// The typed text as UTF-16 units since the last clear.
const std::u16string& IO_GetTypedUnits();
bool IO_MouseButtonDown(int button, int device);
bool IO_MouseButtonPressed(int button, int device);
bool IO_MouseButtonReleased(int button, int device);
bool IO_MouseWheelUp(int device);
bool IO_MouseWheelDown(int device);
struct IO_TouchPoint {
    int x = 0, y = 0;
    bool down = false;
};
const IO_TouchPoint& IO_GetTouch(int slot);  // slots outside 0..127 read as a free point
