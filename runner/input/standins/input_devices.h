#pragma once
// Gamepads at their places in the input life cycle, with the raw input file, the virtual keys and
// the replay recorder. Not built yet: no gamepad is polled.
#include "runner/input/input_state.h"

// IO_Init: opens the raw input file; allocates the virtual keys.
void InputDevices_Init();
// IO_Update before the live input: true while playback from a file replaces the live input.
bool InputDevices_PlaybackFromFile(InputFrameState* frame);
// IO_Update after the latch: gamepad poll (none), virtual-key hits, the recorder's frame.
void InputDevices_Poll(InputFrameState* frame);
// IO_Update last: writes the frame record while recording to a file.
void InputDevices_RecordFrame(const InputFrameState& frame);
// IO_End: gamepad shutdown (none), the input file, the virtual-key table.
void InputDevices_End();
