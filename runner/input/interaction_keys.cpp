// Key and button tests over the frame copy and the calls that act on the keyboard itself.
#include <array>

#include "platform/window/key_state.h"
#include "runner/core/base/host_window.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/input/input.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/interaction_rows.h"

namespace {

// Keys held down by keyboard_key_press, released at shutdown so none stays down.
std::array<uint8_t, kInputKeys> g_synthetic{};
bool g_virtualKeyboardShown = true;
bool g_doubleClick = true;

// The bounds match the loop in Interaction_ReleaseSyntheticKeys, so a marked key is found there.
// They also keep negative and large codes from indexing g_synthetic.
bool SyntheticKey(int key) { return key >= 1 && key <= 254; }

// Key 0 asks whether no entry is set and key 1 whether at least one is. With only key 65 set, 0
// gives 0, 1 gives 1, 65 gives 1, and 66 or 300 give 0. Entries 0 and 1 count in the scan but
// cannot be asked for by themselves.
double KeyTest(const uint8_t* table, int key) {
    if (key == 0 || key == 1) {
        bool any = false;
        for (int k = 0; k < kInputKeys; ++k) any = any || table[k];
        return key == 0 ? !any : any;
    }
    return key >= 2 && key < kInputKeys ? table[key] : 0;
}

// Here -1 means any button, because 1 is the left one, and 0 means none. With only the right
// button set, 2 and -1 give 1, while 0 and 6 give 0. Only device 0 is looked at.
double ButtonTest(const uint8_t* table, int button) {
    if (button == 0 || button == -1) {
        bool any = false;
        for (int b = 1; b <= kInputButtons; ++b) any = any || table[IO_ButtonSlot(b, 0)];
        return button == 0 ? !any : any;
    }
    return IO_ValidButton(button) ? table[IO_ButtonSlot(button, 0)] : 0;
}


HANDLER(F_KeyboardGetNumlock) {
    (void)argc, (void)args;
    RValue_AssignReal(result, Platform_NumLockOn() ? 1 : 0);
}
HANDLER(F_KeyboardSetNumlock) {
    const bool on = Arg_GetBool(args, argc, 0);
    if (Platform_NumLockOn() != on) Platform_SetNumLock(on);
    RValue_AssignReal(result, 0);
}
HANDLER(F_KeyboardKeyPress) {
    const int key = Arg_GetInt32(args, argc, 0);
    if (SyntheticKey(key)) {
        IO_HandleKeyDown(key, false);
        // One mark per key however often it is pressed, so a single release clears it.
        g_synthetic[size_t(key)] = 1;
    }
    RValue_AssignReal(result, 0);
}
HANDLER(F_KeyboardKeyRelease) {
    const int key = Arg_GetInt32(args, argc, 0);
    if (SyntheticKey(key)) {
        // Passed on even for a key that keyboard_key_press did not press; clearing the mark below
        // prevents a second release at shutdown.
        IO_HandleKeyUp(key);
        g_synthetic[size_t(key)] = 0;
    }
    RValue_AssignReal(result, 0);
}
HANDLER(F_KeyboardSetMap) {
    // A key outside 0-255 changes nothing. Entries stay until keyboard_unset_map restores the
    // identity map, in which 65 gives 65.
    IO_SetKeyMap(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1));
    RValue_AssignReal(result, 0);
}
HANDLER(F_KeyboardGetMap) { RValue_AssignReal(result, IO_MapKey(Arg_GetInt32(args, argc, 0))); }
HANDLER(F_KeyboardUnsetMap) {
    (void)argc, (void)args;
    IO_ResetKeyMap();
    RValue_AssignReal(result, 0);
}
// The three checks differ only in the table they pass, so 0 and 1 have the same special meaning in
// each. They read the frame copy, whereas keyboard_check_direct asks the platform at the moment of
// the call.
HANDLER(F_KeyboardCheck) { RValue_AssignReal(result, KeyTest(IO_Frame().keyHeld, Arg_GetInt32(args, argc, 0))); }
HANDLER(F_KeyboardCheckPressed) {
    RValue_AssignReal(result, KeyTest(IO_Frame().keyPressed, Arg_GetInt32(args, argc, 0)));
}
HANDLER(F_KeyboardCheckReleased) {
    RValue_AssignReal(result, KeyTest(IO_Frame().keyReleased, Arg_GetInt32(args, argc, 0)));
}
HANDLER(F_KeyboardCheckDirect) {
    const int key = Arg_GetInt32(args, argc, 0);
    bool down = false;
    if (key == 1) {
        // The Windows virtual-key codes of the mouse buttons lie below 8, so a held mouse button
        // is not taken for a key. The scan stops at the first key found down.
        for (int k = 8; k <= 254 && !down; ++k) down = Platform_VirtualKeyDownNow(k);
    } else {
        down = Platform_VirtualKeyDownNow(key);
    }
    RValue_AssignReal(result, down ? 1 : 0);
}
HANDLER(F_MouseCheckButton) {
    RValue_AssignReal(result, ButtonTest(IO_Frame().mouseHeld, Arg_GetInt32(args, argc, 0)));
}
HANDLER(F_MouseCheckButtonPressed) {
    RValue_AssignReal(result, ButtonTest(IO_Frame().mousePressed, Arg_GetInt32(args, argc, 0)));
}
HANDLER(F_MouseCheckButtonReleased) {
    RValue_AssignReal(result, ButtonTest(IO_Frame().mouseReleased, Arg_GetInt32(args, argc, 0)));
}
HANDLER(F_MouseWheelUp) {
    (void)argc, (void)args;
    RValue_AssignReal(result, IO_MouseWheelUp(0) ? 1 : 0);
}
HANDLER(F_MouseWheelDown) {
    (void)argc, (void)args;
    RValue_AssignReal(result, IO_MouseWheelDown(0) ? 1 : 0);
}
// Only the status is kept: stopping SDL's text input would also stop the typed text.
HANDLER(F_KeyboardVirtualShow) {
    (void)argc, (void)args;
    g_virtualKeyboardShown = true;
    RValue_AssignReal(result, 0);
}
HANDLER(F_KeyboardVirtualHide) {
    (void)argc, (void)args;
    g_virtualKeyboardShown = false;
    RValue_AssignReal(result, 0);
}
HANDLER(F_KeyboardVirtualStatus) {
    (void)argc, (void)args;
    // The bool kind is set field by field instead of through RValue_AssignReal, so the old value
    // has to be released before it is overwritten.
    RValue_Destroy(result);
    result->real = g_virtualKeyboardShown ? 1 : 0;
    result->kind = KIND_BOOL;
}
HANDLER(F_KeyboardVirtualHeight) {
    (void)argc, (void)args;
    RValue_AssignReal(result, 0);
}
// The clears first handle what is already queued, so it cannot arrive after the clear.
HANDLER(F_KeyboardClear) {
    const int key = Arg_GetInt32(args, argc, 0);
    HostWindow_ProcessMessages();
    IO_ClearKey(key);
    RValue_AssignReal(result, 0);
}
HANDLER(F_MouseClear) {
    const int button = Arg_GetInt32(args, argc, 0);
    HostWindow_ProcessMessages();
    // As in ButtonTest, -1 covers all five buttons; 0 is passed on as an ordinary number.
    if (button == -1) {
        for (int b = 1; b <= kInputButtons; ++b) IO_ClearMouseButton(b, 0);
    } else {
        IO_ClearMouseButton(button, 0);
    }
    RValue_AssignReal(result, 0);
}
HANDLER(F_IoClear) {
    (void)argc, (void)args;
    HostWindow_ProcessMessages();
    IO_Clear();
    RValue_AssignReal(result, 0);
}
HANDLER(F_DeviceMouseDbclickEnable) {
    g_doubleClick = Arg_GetBool(args, argc, 0);
    RValue_AssignReal(result, 0);
}
HANDLER(F_BrowserInputCapture) {
    (void)argc, (void)args;
    RValue_AssignReal(result, 0);
}

}  // namespace

void Interaction_ReleaseSyntheticKeys() {
    for (int key = 1; key <= 254; ++key) {
        // Keys without a mark are left alone, and since each mark is cleared after its release, a
        // second call does nothing.
        if (!g_synthetic[size_t(key)]) continue;
        IO_HandleKeyUp(key);
        g_synthetic[size_t(key)] = 0;
    }
}

// The array size comes from kInteractionKeyRowCount: an extra row does not compile, while a
// missing one leaves an empty entry at the end, so the constant must change together with the
// rows.
const BuiltinFunctionEntry kInteractionKeyRows[kInteractionKeyRowCount] = {
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_check", F_KeyboardCheck, 1},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"mouse_check_button", F_MouseCheckButton, 1},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
    {"keyboard_virtual_show", F_KeyboardVirtualShow, 4},
    {"keyboard_virtual_hide", F_KeyboardVirtualHide, 0},
    {"keyboard_virtual_status", F_KeyboardVirtualStatus, 0},
    {"keyboard_virtual_height", F_KeyboardVirtualHeight, 0},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1},
    {"browser_input_capture", F_BrowserInputCapture, 1},
};
