#pragma once
// Built-ins of the input and video layers that are registered with the system built-ins: the
// clipboard (through SDL) and the window and graphics-device handles work; virtual keys, input
// recording and playback and the video player are not in this runner, so their rows raise
// "<name>() is not available in this runner yet".
void PlatformFunctions_Register();
