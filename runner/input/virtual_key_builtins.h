#pragma once
// The built-ins of the virtual keys and the replay recorder.
// virtual_key_add, virtual_key_delete, virtual_key_show and virtual_key_hide.
void VirtualKey_RegisterBuiltins();
// pmv_record_input_playback, pmv_save_input_playback and pmv_input_playback.
void InputRecorder_RegisterBuiltins();
