// The gesture settings built-ins registered at their places as not available: game code that calls
// one gets "... is not available in this runner yet", not an unknown function. The touch gestures
// replace these rows with their handlers.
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
}  // namespace

void GestureFunctions_RegisterUnavailable() {
    for (const Row& row : kGestureRows) Builtin_RegisterUnavailable(row.name, row.argCount);
}
