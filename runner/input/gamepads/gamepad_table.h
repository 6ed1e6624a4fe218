#pragma once
// The gamepad table: one slot per pad index game code passes to the gamepad built-ins. Slots 0 to 3
// are the Xbox pads' (16 buttons, 4 axes each), slots 4 to 11 the raw controllers' (unless
// "-nodirectinput"). Main thread only.
#include <cstdint>

class CGamepad;

// How this run starts gamepads: the raw controllers' slots ("-nodirectinput" turns them off) and the
// game data header's gamepad-use bit, which gates the Xbox pads only.
struct GamepadOptions {
    bool directInput = true;  // raw controllers get slots 4 to 11
    bool gamepadUse = true;   // the Xbox pads are read
};
const GamepadOptions& Gamepad_Options();
void Gamepad_SetOptions(const GamepadOptions& options);

constexpr int32_t kXInputSlots = 4;
constexpr int32_t kDirectInputSlots = 8;

int32_t Gamepad_Count();
// The device of a slot, or null when the slot is outside the table.
CGamepad* Gamepad_At(int32_t slot);
// The first slot holding the device, or -1.
int32_t Gamepad_SlotOf(const CGamepad* pad);

// Reallocates the table to count slots (new ones empty), saying so on the console.
void Gamepad_SetCount(int32_t count);
// Creates the Xbox slots' devices, lets the raw back end place its devices after them, then scans
// for Xbox pads. Called once the raw back end has started (or was skipped).
void Gamepad_Init(int32_t directInputSlots);
// Once per frame from the input latch: the raw controllers, then the Xbox pads.
void Gamepad_Poll();
// A controller came or went: the Xbox pads are scanned, the raw controllers enumerated again.
void Gamepad_DeviceChange();
// After a game restart: "gamepad discovered" again for every connected slot, from slot 0.
void Gamepad_PostAllConnected();
// Deletes every device and empties the table; the raw back end lets go of its controllers.
void Gamepad_Shutdown();

// Control codes (0x8001 and up) to the device index of a slot; codes up to 0x7FFF pass unchanged.
int32_t Gamepad_MapButton(int32_t slot, int32_t code);
int32_t Gamepad_MapAxis(int32_t slot, int32_t code);
