#pragma once
// Keyboard and mouse input: the window procedure's handlers, the per-step latch, the queries the event
// passes and built-ins read (all from the frame copy; out-of-range keys, buttons and devices give
// false or 0) and the setters and clears. Main thread only.
#include <cstdint>

#include "runner/input/input_state.h"

// Life cycle: once the window exists; once per game step before the update passes; at shutdown.
void IO_Init();
void IO_Update();
void IO_End();
// Merges the pending copy into the frame copy (part of IO_Update).
void IO_LatchPending();

// Handlers of window messages, called at once when the message arrives. Key codes go through the
// key map; codes outside 0..255 after mapping are ignored.
void IO_HandleKeyDown(int key, bool repeat);
void IO_HandleKeyUp(int key);
// One typed character: 8 deletes the last one, other codes below 32 add nothing.
void IO_HandleChar(uint32_t code);
// Buttons 1..5 of the system mouse at a client position.
void IO_HandleMouseDown(int button, int x, int y);
void IO_HandleMouseUp(int button, int x, int y);
void IO_HandleWheelUp();
void IO_HandleWheelDown();
// What the window procedure stores around the handlers: the mouse position of a move and the wheel
// deltas (in notches) of a wheel message.
void IO_SetPendingMousePosition(int x, int y);
void IO_SetPendingWheelDelta(float x, float y);
// A touch point in a pointer slot below 10 is that device: its position (frame copy) and whether it
// is down (pending device word). Other devices are ignored.
void IO_SetDevicePosition(int device, int x, int y);
void IO_SetDeviceDown(int device, bool down);

// Queries.
bool IO_KeyCheck(int key);
bool IO_KeyCheckPressed(int key);
bool IO_KeyCheckReleased(int key);
bool IO_MouseButtonDown(int button, int device);
bool IO_MouseButtonPressed(int button, int device);
bool IO_MouseButtonReleased(int button, int device);
bool IO_MouseWheelUp(int device);
bool IO_MouseWheelDown(int device);
float IO_GetWheelDeltaX(int device);
float IO_GetWheelDeltaY(int device);
uint32_t IO_GetMouseButton(int device);
uint32_t IO_GetMouseLastButton(int device);
uint32_t IO_GetKeyboardKey();
uint32_t IO_GetLastKey();
uint32_t IO_GetLastChar();
// Client position of pointer device 0..9 as latched for this step; 0 for another device.
int IO_DeviceMouseX(int device);
int IO_DeviceMouseY(int device);
// The relative motion of this step (from the client centre while the mouse is locked).
int IO_GetMouseDeltaX();
int IO_GetMouseDeltaY();
int IO_MapKey(int key);

// Setters (frame copy; see each for the pending copy).
void IO_SetKeyboardKey(int64_t code);
void IO_SetLastKey(int64_t code);
void IO_SetLastChar(uint8_t byte);
void IO_SetMouseButton(int64_t value, int device);
void IO_SetMouseLastButton(int64_t value, int device);
void IO_SetKeyMap(int key, int code);
void IO_ResetKeyMap();
// The lock of window_mouse_set_locked: a change restarts the settle count.
void IO_SetMouseLocked(bool on);
bool IO_MouseLocked();

// Clears. IO_Clear: text, keys and device 0; IO_ClearKeyboard: keys but not the text.
void IO_Clear();
void IO_ClearKeyboard();
void IO_ClearKey(int key);
void IO_ClearMouse(int device);
void IO_ClearMouseButton(int button, int device);
