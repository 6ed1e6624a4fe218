/*
 * Turns the input layer's per-device button and position queries into the device_mouse built-ins.
 * The three button checks share ButtonEdge and differ only in the query function they give it;
 * pressed and released go through the public Pointer_ functions, so other code gets the same
 * answers as the script. Positions come straight from the window's room conversion.
 */
#include "runner/sys/pointer_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/input/input.h"
#include "runner/core/rvalue.h"
#include "runner/shell/window_to_room.h"

namespace {
// The query takes button before device, the reverse of this function's own order. With only button
// 2 matching, 2 and -1 give true, while 0 and 1 give false.
bool ButtonEdge(int device, int button, bool (*edge)(int button, int device)) {
    if (!IO_ValidDevice(device)) return false;
    if (IO_ValidButton(button)) return edge(button, device);
    // Besides a valid button only 0 and -1 have a meaning. The device check comes first, so 0 on a
    // bad device gives false, not "none".
    if (button != 0 && button != -1) return false;
    bool any = false;
    for (int b = 1; b <= kInputButtons; ++b) any |= edge(b, device);
    return button == -1 ? any : !any;
}

#define POINTER_HANDLER(name) void name(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args)

POINTER_HANDLER(F_DeviceMouseCheckButtonPressed) {
    RValue_AssignReal(result, Pointer_ButtonPressed(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1)));
}
POINTER_HANDLER(F_DeviceMouseCheckButton) {
    RValue_AssignReal(result, ButtonEdge(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1), IO_MouseButtonDown));
}
POINTER_HANDLER(F_DeviceMouseCheckButtonReleased) {
    RValue_AssignReal(result, Pointer_ButtonReleased(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1)));
}
POINTER_HANDLER(F_DeviceMouseX) { RValue_AssignReal(result, Window_MouseRoomX(Arg_GetInt32(args, argc, 0))); }
POINTER_HANDLER(F_DeviceMouseY) { RValue_AssignReal(result, Window_MouseRoomY(Arg_GetInt32(args, argc, 0))); }
}  // namespace

bool Pointer_ButtonPressed(int device, int button) { return ButtonEdge(device, button, IO_MouseButtonPressed); }
bool Pointer_ButtonReleased(int device, int button) { return ButtonEdge(device, button, IO_MouseButtonReleased); }

constexpr BuiltinFunctionEntry kPointerBuiltins[] = {
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
    {"device_mouse_x", F_DeviceMouseX, 1},
    {"device_mouse_y", F_DeviceMouseY, 1},
};

void PointerFunctions_Register() {
    Builtin_RegisterRows(kPointerBuiltins);
}
