#pragma once
// Gamepads, virtual keys and input recording and playback, at their places in the input life cycle.
// Not built yet: no gamepad is polled, no virtual key exists or is drawn, nothing is recorded to or
// played back from a file.
#include "runner/input/input_state.h"

// IO_Init: opens no recording or playback file and allocates no virtual keys.
void InputDevices_Init();
// IO_Update before the live input: true while playback from a file replaces the live input (never).
bool InputDevices_PlaybackFromFile(InputFrameState* frame);
// IO_Update after the latch: gamepad poll, virtual-key hits, the recorder's frame. Nothing.
void InputDevices_Poll(InputFrameState* frame);
// IO_Update last: writes the frame record while recording to a file. Nothing.
void InputDevices_RecordFrame(const InputFrameState& frame);
// IO_End: gamepad shutdown, the input file, the virtual-key table, keys synthetic presses hold down.
void InputDevices_End();
// The frame loop draws the virtual keys before the frame is presented. Nothing.
void IO_DrawVirtualKeys();
