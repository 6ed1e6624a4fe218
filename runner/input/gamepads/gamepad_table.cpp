#include "runner/input/gamepads/gamepad_table.h"

#include <memory>
#include <vector>

#include "platform/gamepad/pad_devices.h"
#include "runner/core/base/console.h"
#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/raw_slots.h"
#include "runner/input/gamepads/xinput_slots.h"

namespace {
std::vector<std::unique_ptr<CGamepad>> g_table;
GamepadOptions g_options;
}  // namespace

const GamepadOptions& Gamepad_Options() { return g_options; }
void Gamepad_SetOptions(const GamepadOptions& options) { g_options = options; }

int32_t Gamepad_Count() { return int32_t(g_table.size()); }

CGamepad* Gamepad_At(int32_t slot) {
    return slot >= 0 && slot < Gamepad_Count() ? g_table[size_t(slot)].get() : nullptr;
}

int32_t Gamepad_SlotOf(const CGamepad* pad) {
    for (size_t i = 0; i < g_table.size(); ++i)
        if (g_table[i].get() == pad) return int32_t(i);
    return -1;
}

void Gamepad_SetCount(int32_t count) {
    Console_Printf("Attempting to set gamepadcount to %d\n", count);
    if (count == Gamepad_Count()) return;
    g_table.resize(size_t(count < 0 ? 0 : count));
}

void Gamepad_Init(int32_t directInputSlots) {
    Gamepad_SetCount(directInputSlots + kXInputSlots);
    for (int32_t i = 0; i < kXInputSlots; ++i) g_table[size_t(i)] = std::make_unique<CGamepad>(16, 4);
    if (g_options.directInput) {
        std::vector<CGamepad*> raw;
        for (int32_t i = 0; i < directInputSlots; ++i) {
            auto& slot = g_table[size_t(kXInputSlots + i)];
            slot = std::make_unique<CGamepad>(128, 40);
            raw.push_back(slot.get());
        }
        DInput_AssignPads(raw);
    }
    XInput_Rescan();
}

void Gamepad_Poll() {
    if (g_table.empty()) return;
    PadDevices_Update();
    if (g_options.directInput) DInput_Poll();
    XInput_Step();
}

void Gamepad_DeviceChange() {
    if (g_table.empty()) return;
    XInput_Rescan();
    if (g_options.directInput) DInput_Reenumerate();
}

void Gamepad_PostAllConnected() {
    for (auto& pad : g_table)
        if (pad && pad->IsConnected()) pad->PostConnectionEvent();
}

void Gamepad_Shutdown() {
    // The raw back end holds pointers into the table: it lets go first.
    if (g_options.directInput) DInput_Shutdown();
    XInput_Shutdown();
    g_table.clear();
    Gamepad_SetCount(0);
}
