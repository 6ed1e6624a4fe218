#include "runner/input/standins/input_devices.h"

void InputDevices_Init() {}
bool InputDevices_PlaybackFromFile(InputFrameState*) { return false; }
void InputDevices_Poll(InputFrameState*) {}
void InputDevices_RecordFrame(const InputFrameState&) {}
void InputDevices_End() {}
void IO_DrawVirtualKeys() {}
