/*
 * Holds the table of gamepad devices and drives the two back ends that fill it. Gamepad_Init sizes
 * the table, creates the Xbox devices in the first four slots and the raw ones after them, and
 * hands the raw ones to DInput_AssignPads as plain pointers. Gamepad_Poll and Gamepad_DeviceChange
 * then pass the work on to the back ends, and both do nothing while the table is empty. The table
 * owns its devices, so Gamepad_Shutdown stops the back ends before clearing it.
 */
#include "runner/input/gamepads/gamepad_table.h"

#include <memory>
#include <vector>

#include "platform/gamepad/pad_devices.h"
#include "runner/core/base/console.h"
#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_state.h"
#include "runner/input/gamepads/raw_slots.h"
#include "runner/input/gamepads/xinput_slots.h"

GamepadState& Gamepad_State() {
    static GamepadState state;
    return state;
}

const GamepadOptions& Gamepad_Options() { return Gamepad_State().options; }
void Gamepad_SetOptions(const GamepadOptions& options) { Gamepad_State().options = options; }

int32_t Gamepad_Count() { return int32_t(Gamepad_State().table.size()); }

CGamepad* Gamepad_At(int32_t slot) {
    return slot >= 0 && slot < Gamepad_Count() ? Gamepad_State().table[size_t(slot)].get() : nullptr;
}

int32_t Gamepad_SlotOf(const CGamepad* pad) {
    const auto& table = Gamepad_State().table;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].get() == pad) return int32_t(i);
    return -1;
}

// Shrinking destroys the devices beyond the new end, so pointers to them die; growing adds null
// slots that Gamepad_Init fills. An unchanged count leaves the devices alone, and a negative one
// empties the table.
void Gamepad_SetCount(int32_t count) {
    Console_Printf("Attempting to set gamepadcount to %d\n", count);
    if (count == Gamepad_Count()) return;
    Gamepad_State().table.resize(size_t(count < 0 ? 0 : count));
}

void Gamepad_Init(int32_t directInputSlots) {
    GamepadState& st = Gamepad_State();
    Gamepad_SetCount(directInputSlots + kXInputSlots);
    for (int32_t i = 0; i < kXInputSlots; ++i) st.table[size_t(i)] = std::make_unique<CGamepad>(16, 4);
    if (st.options.directInput) {
        std::vector<CGamepad*> raw;
        for (int32_t i = 0; i < directInputSlots; ++i) {
            auto& slot = st.table[size_t(kXInputSlots + i)];
            slot = std::make_unique<CGamepad>(128, 40);
            raw.push_back(slot.get());
        }
        DInput_AssignPads(raw);
    }
    XInput_Rescan();
}

void Gamepad_Poll() {
    if (Gamepad_State().table.empty()) return;
    PadDevices_Update();
    if (Gamepad_Options().directInput) DInput_Poll();
    XInput_Step();
}

void Gamepad_DeviceChange() {
    if (Gamepad_State().table.empty()) return;
    XInput_Rescan();
    if (Gamepad_Options().directInput) DInput_Reenumerate();
}

void Gamepad_PostAllConnected() {
    for (auto& pad : Gamepad_State().table)
        if (pad && pad->IsConnected()) pad->PostConnectionEvent();
}

void Gamepad_Shutdown() {
    // The raw back end holds pointers into the table: it lets go first.
    if (Gamepad_Options().directInput) DInput_Shutdown();
    XInput_Shutdown();
    Gamepad_State().table.clear();
    // The count is already 0 here, so this only prints the console line.
    Gamepad_SetCount(0);
}
