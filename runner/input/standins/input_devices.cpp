#include "runner/input/standins/input_devices.h"

#include "runner/input/input_recorder.h"
#include "runner/input/virtual_key_table.h"

void InputDevices_Init() { IO_AllocVirtualKeys(); }
bool InputDevices_PlaybackFromFile(InputFrameState*) { return false; }
void InputDevices_Poll(InputFrameState* frame) {
    IO_UpdateVirtualKeys(*frame);
    IO_Recorder().Frame(*frame);
}
void InputDevices_RecordFrame(const InputFrameState&) {}
void InputDevices_End() { IO_FreeVirtualKeys(); }
