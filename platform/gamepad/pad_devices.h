#pragma once
// Game controllers over SDL's joystick and game-controller API: which controllers are attached,
// with the identity of each attachment, and whether the game-controller API types one as an Xbox
// pad. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

struct PadDeviceInfo {
    int32_t id = -1;  // SDL's instance id: one attachment of one controller
    bool xbox = false;  // the game-controller API types it as an Xbox pad: the Xbox slots take it
    uint16_t vendor = 0, product = 0;  // USB ids; 0 when SDL does not know them
    std::string name;  // UTF-8 product name
};

// Starts the joystick and game-controller subsystems (idempotent); false when they cannot start.
bool PadDevices_Start();
bool PadDevices_Started();
// The controllers attached now, in SDL's device order.
std::vector<PadDeviceInfo> PadDevices_List();
// Brings every opened controller's values up to date; with none attached, looks for new ones at
// most every 100 ms.
void PadDevices_Update();
// SDL's device index of an attachment, or -1 when it is gone.
int PadDevices_IndexOf(int32_t id);
