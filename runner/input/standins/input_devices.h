#pragma once
// The input devices at their places in the input life cycle: the raw input file, the virtual keys,
// the gamepads and the replay recorder.
#include "runner/input/input_state.h"

// IO_Init: opens the raw input file; allocates the virtual keys.
void InputDevices_Init();
// IO_Update before the live input: true while playback from a file replaces the live input.
bool InputDevices_PlaybackFromFile(InputFrameState* frame);
// IO_Update after the latch: the gamepad poll, virtual-key hits, the recorder's frame.
void InputDevices_Poll(InputFrameState* frame);
// IO_Update last: writes the frame record while recording to a file.
void InputDevices_RecordFrame(const InputFrameState& frame);
// IO_End: the gamepad shutdown, the input file, the virtual-key table.
void InputDevices_End();
