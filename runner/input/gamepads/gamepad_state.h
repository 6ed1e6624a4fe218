#pragma once
// The gamepad area's mutable state in one record, reached through Gamepad_State(): the run's
// options, the mapping database, the gamepad table and what each back end keeps. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gamepad/raw_joystick.h"
#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_mapping.h"
#include "runner/input/gamepads/gamepad_table.h"

// One attached controller the raw back end opened.
struct RawDevice {
    int32_t id = -1;                 // SDL's instance id of the attachment
    uint8_t identifier[16] = {};     // what its mapping is found by (kind 3, vendor, product)
    std::string name;                // the product name, the description when no mapping names it
    std::unique_ptr<RawJoystick> joystick;  // open for as long as the record lives
    CGamepad* pad = nullptr;         // the slot's device it fills; null when all eight are taken
};

// Members are destroyed bottom up: the raw records and the table go before the mapping records
// their pads may point at.
struct GamepadState {
    GamepadOptions options;
    std::vector<std::unique_ptr<GamepadMapping>> mappings;  // the database, oldest first: newest wins
    std::vector<std::unique_ptr<CGamepad>> table;           // one device per slot; empty before start
    std::vector<std::unique_ptr<RawDevice>> rawDevices;     // newest first
    // Raw slots' devices no controller holds; the back is handed out next, so a controller plugged
    // in again usually gets the slot it had.
    std::vector<CGamepad*> rawFree;
    bool rawStarted = false;  // the raw back end enumerated controllers (re-enumeration needs it)
    bool xboxLoaded = false;  // the controller subsystem started
    bool xboxWarned = false;  // the missing-library line was printed this run
};
GamepadState& Gamepad_State();
