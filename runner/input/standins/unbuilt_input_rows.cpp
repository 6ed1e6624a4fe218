// The gesture settings and gamepad built-ins registered at their places as not available: game code
// that calls one gets "... is not available in this runner yet", not an unknown function. The touch
// gestures and the gamepads replace these rows with their handlers.
#include "runner/input/standins/unbuilt_input_rows.h"

#include "runner/core/builtin_table.h"

namespace {
struct Row {
    const char* name;
    int argCount;
};

constexpr Row kGestureRows[] = {
    {"gesture_drag_time", 1},
    {"gesture_drag_distance", 1},
    {"gesture_flick_speed", 1},
    {"gesture_double_tap_time", 1},
    {"gesture_double_tap_distance", 1},
    {"gesture_pinch_distance", 1},
    {"gesture_pinch_angle_towards", 1},
    {"gesture_pinch_angle_away", 1},
    {"gesture_rotate_time", 1},
    {"gesture_rotate_angle", 1},
    {"gesture_tap_count", 1},
    {"gesture_get_drag_time", 0},
    {"gesture_get_drag_distance", 0},
    {"gesture_get_flick_speed", 0},
    {"gesture_get_double_tap_time", 0},
    {"gesture_get_double_tap_distance", 0},
    {"gesture_get_pinch_distance", 0},
    {"gesture_get_pinch_angle_towards", 0},
    {"gesture_get_pinch_angle_away", 0},
    {"gesture_get_rotate_time", 0},
    {"gesture_get_rotate_angle", 0},
    {"gesture_get_tap_count", 0},
};

constexpr Row kGamepadRows[] = {
    {"gamepad_is_supported", 0},
    {"gamepad_get_device_count", 0},
    {"gamepad_is_connected", 1},
    {"gamepad_get_description", 1},
    {"gamepad_get_button_threshold", 1},
    {"gamepad_set_button_threshold", 2},
    {"gamepad_get_axis_deadzone", 1},
    {"gamepad_set_axis_deadzone", 2},
    {"gamepad_button_count", 1},
    {"gamepad_button_check", 2},
    {"gamepad_button_check_pressed", 2},
    {"gamepad_button_check_released", 2},
    {"gamepad_button_value", 2},
    {"gamepad_axis_count", 1},
    {"gamepad_axis_value", 2},
    {"gamepad_hat_value", 2},
    {"gamepad_hat_count", 1},
    {"gamepad_remove_mapping", 1},
    {"gamepad_test_mapping", 2},
    {"gamepad_get_mapping", 1},
    {"gamepad_get_guid", 1},
    {"gamepad_set_vibration", 3},
    {"gamepad_enumerate", 0},
    {"gamepad_add_hardware_mapping_from_string", 1},
    {"gamepad_add_hardware_mapping_from_file", 1},
    {"gamepad_get_hardware_mappings", 0},
    {"gamepad_set_color", 2},
    {"gamepad_set_colour", 2},
    {"gamepad_set_option", 3},
    {"gamepad_get_option", 2},
};
}  // namespace

void GestureFunctions_RegisterUnavailable() {
    for (const Row& row : kGestureRows) Builtin_RegisterUnavailable(row.name, row.argCount);
}

void GamepadFunctions_RegisterUnavailable() {
    for (const Row& row : kGamepadRows) Builtin_RegisterUnavailable(row.name, row.argCount);
}
