// Times are given in seconds and kept in whole microseconds; no setter checks its value's range.
#include "runner/sys/gestures/gesture_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/sys/gestures/gesture_settings.h"

namespace {

constexpr double kMicroseconds = 1000000.0;

// The old value is released before the fields are overwritten; the other way round, the release
// would see the new number and whatever result held would leak.
void Number(RValue* result, double value) {
    RValue_Release(result);
    result->kind = KIND_NUMBER;
    result->flags = 0;
    result->real = value;
}

// The field is a template argument, so each setting gets its own plain function that fits the
// table's signature without any captured data.
template <int64_t GestureSettings::*Field>
void SetTime(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The cast cuts towards zero: 0.25 is kept as 250000, and 0.0000019 as 1 microsecond.
    Gesture_Settings().*Field = int64_t(Arg_GetReal(args, argc, 0) * kMicroseconds);
}
// Divides by the factor SetTime multiplies by, so 250000 reads back as 0.25; a part below one
// microsecond is already gone.
template <int64_t GestureSettings::*Field>
void GetTime(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Number(result, double(Gesture_Settings().*Field) / kMicroseconds);
}
template <float GestureSettings::*Field>
void SetFloat(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Kept at float precision: 0.1 set by game code reads back through GetFloat as about
    // 0.1000000015.
    Gesture_Settings().*Field = Arg_GetFloat(args, argc, 0);
}
template <float GestureSettings::*Field>
void GetFloat(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Number(result, double(Gesture_Settings().*Field));
}
void SetTapCount(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // A tap reads this on every update, so a change also alters how a tap that is already waiting
    // goes on.
    Gesture_Settings().tapCounting = Arg_GetBool(args, argc, 0);
}
void GetTapCount(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Number(result, Gesture_Settings().tapCounting ? 1 : 0);
}

using S = GestureSettings;
// The number in each row is the argument count: 1 for setters, 0 for getters. Time fields need the
// SetTime and GetTime pair, which scales; the member's type makes the compiler refuse the float
// pair for them.
const BuiltinFunctionEntry kRows[] = {
    {"gesture_drag_time", SetTime<&S::dragTime>, 1},
    {"gesture_drag_distance", SetFloat<&S::dragDistance>, 1},
    {"gesture_flick_speed", SetFloat<&S::flickSpeed>, 1},
    {"gesture_double_tap_time", SetTime<&S::doubleTapTime>, 1},
    {"gesture_double_tap_distance", SetFloat<&S::doubleTapDistance>, 1},
    {"gesture_pinch_distance", SetFloat<&S::pinchDistance>, 1},
    {"gesture_pinch_angle_towards", SetFloat<&S::pinchAngleTowards>, 1},
    {"gesture_pinch_angle_away", SetFloat<&S::pinchAngleAway>, 1},
    {"gesture_rotate_time", SetTime<&S::rotateTime>, 1},
    {"gesture_rotate_angle", SetFloat<&S::rotateAngle>, 1},
    {"gesture_tap_count", SetTapCount, 1},
    {"gesture_get_drag_time", GetTime<&S::dragTime>, 0},
    {"gesture_get_drag_distance", GetFloat<&S::dragDistance>, 0},
    {"gesture_get_flick_speed", GetFloat<&S::flickSpeed>, 0},
    {"gesture_get_double_tap_time", GetTime<&S::doubleTapTime>, 0},
    {"gesture_get_double_tap_distance", GetFloat<&S::doubleTapDistance>, 0},
    {"gesture_get_pinch_distance", GetFloat<&S::pinchDistance>, 0},
    {"gesture_get_pinch_angle_towards", GetFloat<&S::pinchAngleTowards>, 0},
    {"gesture_get_pinch_angle_away", GetFloat<&S::pinchAngleAway>, 0},
    {"gesture_get_rotate_time", GetTime<&S::rotateTime>, 0},
    {"gesture_get_rotate_angle", GetFloat<&S::rotateAngle>, 0},
    {"gesture_get_tap_count", GetTapCount, 0},
};

}  // namespace

void Gesture_RegisterBuiltins() {
    Builtin_RegisterRows(kRows);
}
