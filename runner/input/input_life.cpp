// Start and end of input in a run of the start-up sequence (a restart runs both again).
#include "runner/input/input.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/standins/input_devices.h"

void IO_Init() {
    IO_Clear();
    IO_ResetKeyMap();
    IO_Pending().resync = true;
    InputDevices_Init();
}

void IO_End() {
    // No key pressed by game code stays down after the game.
    Interaction_ReleaseSyntheticKeys();
    InputDevices_End();
}
