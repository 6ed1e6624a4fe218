#pragma once
// Slots 4 to 11: every controller that is not an Xbox pad, opened raw. Each attached controller is a
// record; eight device objects are handed out from a free stack (the most recently freed first), so
// a controller plugged in again usually gets its old slot back. SDL's joystick API stands in for
// DirectInput. Main thread only.
#include <vector>

class CGamepad;

// Enumerates the controllers attached now, then creates the table (Gamepad_Init) with 8 raw slots,
// or 0 under "-nodirectinput". Returns the controllers set up, or -1 when the raw back end did not
// start.
int DInput_Start();
// From Gamepad_Init: the raw slots' devices, object k in slot 4 + k; records take them in turn.
void DInput_AssignPads(const std::vector<CGamepad*>& pads);
// Per frame: reads every record with a device into it; values freeze while the game window does not
// have the input focus; a controller that cannot be read is disconnected with a console line.
void DInput_Poll();
// After a device change: keeps records still attached, sets new ones up, lets the gone ones go.
void DInput_Reenumerate();
void DInput_Shutdown();
