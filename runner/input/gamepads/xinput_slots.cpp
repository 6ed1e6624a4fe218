/*
 * Serves the Xbox pads, with user index i and table slot i standing for the same pad. XInput_Load
 * runs first, since it stores the options and the loaded flag that Active tests. XInput_Rescan
 * turns slots on; XInput_Step then passes each connected slot's reading through Store and sends
 * back the pad's vibration. A slot whose read fails there stays off until a rescan finds the pad
 * again.
 */
#include "runner/input/gamepads/xinput_slots.h"

#include <cstdint>

#include "platform/gamepad/pad_devices.h"
#include "platform/gamepad/xbox_pads.h"
#include "runner/core/base/console.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_state.h"
#include "runner/input/gamepads/raw_slots.h"

namespace {
bool Active() { return Gamepad_State().xboxLoaded && Gamepad_Options().gamepadUse; }

// Maps -32768 to -1 and 32767 to 1. A centred stick gives 32768 / 65535 - 0.5, doubled: about
// 0.000015, not exactly 0.
float Stick(int16_t v) { return float(((double(v) + 32768.0) / 65535.0 - 0.5) * 2.0); }

void Store(CGamepad& pad, const XboxPadState& s) {
    float buttons[16];
    for (int i = 0; i < 16; ++i) buttons[i] = (s.buttons >> i) & 1 ? 1.0f : 0.0f;
    // Entries 10 and 11 hold the triggers as fractions, replacing whatever those two bits gave:
    // 255 becomes 1, 128 about 0.502.
    buttons[10] = float(s.leftTrigger) / 255.0f;
    buttons[11] = float(s.rightTrigger) / 255.0f;
    const float axes[4] = {Stick(s.leftX), Stick(s.leftY), Stick(s.rightX), Stick(s.rightY)};
    pad.SetValues(buttons, axes);
}
}  // namespace

void XInput_Load(const GamepadOptions& options) {
    GamepadState& st = Gamepad_State();
    st.options = options;
    st.xboxWarned = false;
    st.xboxLoaded = PadDevices_Start();
    DInput_Start();
}

bool XInput_IsLoaded() { return Gamepad_State().xboxLoaded; }

void XInput_WarnMissing() {
    GamepadState& st = Gamepad_State();
    if (st.xboxLoaded || st.xboxWarned) return;
    Console_Printf("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
    st.xboxWarned = true;
}

void XInput_Rescan() {
    if (!Active()) return;
    XboxPads_Rescan();
    for (int32_t i = 0; i < kXInputSlots; ++i) {
        CGamepad* pad = Gamepad_At(i);
        if (!pad) continue;
        XboxPadState state;
        if (!XboxPads_Read(i, &state)) {
            if (pad->IsConnected()) pad->SetDescription("");
            pad->SetConnected(false);
        } else if (!pad->IsConnected()) {
            pad->SetConnected(true);
            // SDL tells no capability subtypes apart: every pad is a standard one.
            pad->SetDescription("XInput STANDARD GAMEPAD");
        }
    }
}

void XInput_Step() {
    if (!Active() || !Runner_SharedBlock()->windowHasFocus) return;
    for (int32_t i = 0; i < kXInputSlots; ++i) {
        CGamepad* pad = Gamepad_At(i);
        if (!pad || !pad->IsConnected()) continue;
        XboxPadState state;
        if (!XboxPads_Read(i, &state)) {
            pad->SetDescription("");
            pad->SetConnected(false);
            continue;
        }
        Store(*pad, state);
        // Strengths are expected in 0 to 1, because the cast to 16 bits has no clamp; 0.5 becomes
        // 32767.
        XboxPads_Rumble(i, uint16_t(pad->VibrationLeft() * 65535.0f), uint16_t(pad->VibrationRight() * 65535.0f));
    }
}

void XInput_Shutdown() { XboxPads_CloseAll(); }
