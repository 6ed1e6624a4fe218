#pragma once
// Slots 0 to 3: Xbox pads at their user indices, read once per frame into the button-word layout,
// described and vibrated. SDL's game-controller API stands in for the XInput library: "loaded" is
// that subsystem started. Main thread only.
#include "runner/input/gamepads/gamepad_table.h"

// Start-up, while the game is prepared: stores the run's options, starts the controller subsystem,
// then the raw back end (which creates the table).
void XInput_Load(const GamepadOptions& options);
bool XInput_IsLoaded();
// Without the subsystem: "!!!!! xinput1_3.dll not found. Gamepad support disabled" once per run.
void XInput_WarnMissing();
// Connects slots whose user index has a pad and disconnects those whose pad is gone.
void XInput_Rescan();
// The per-frame read of the connected slots, with their vibration; values freeze while the game
// window does not have the input focus.
void XInput_Step();
// Lets go of the pads.
void XInput_Shutdown();
