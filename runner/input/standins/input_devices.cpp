/*
 * Forwards each stage of the input life cycle to the input file, virtual keys, gamepads and
 * recorder, keeping no state itself.
 */
#include "runner/input/standins/input_devices.h"

#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/input_file.h"
#include "runner/input/input_recorder.h"
#include "runner/input/virtual_key_table.h"

void InputDevices_Init() {
    InputFile_Open();
    IO_AllocVirtualKeys();
}
bool InputDevices_PlaybackFromFile(InputFrameState* frame) { return InputFile_Play(*frame); }
void InputDevices_Poll(InputFrameState* frame) {
    Gamepad_Poll();
    IO_UpdateVirtualKeys(*frame);
    // The recorder comes after the virtual keys so that its frame already contains their hits.
    IO_Recorder().Frame(*frame);
}
void InputDevices_RecordFrame(const InputFrameState& frame) { InputFile_Record(frame); }
void InputDevices_End() {
    Gamepad_Shutdown();
    InputFile_Close();
    IO_FreeVirtualKeys();
}
