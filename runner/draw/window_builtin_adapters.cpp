// The window_* built-ins: argument reading over the shell's window operations (WindowCore_*), which
// own the window state, the cursor slots and the resize requests.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/draw/display_builtins.h"
#include "runner/input/input.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/window_to_room.h"

namespace {

int32_t Int(const RValue* args, int argc, int i) { return Arg_GetInt32(args, argc, i); }

// Marks the result as a boolean, which RValue_AssignReal does not; the value itself still goes in
// the real field.
void Bool(RValue* result, bool value) {
    result->real = value ? 1.0 : 0.0;
    result->kind = KIND_BOOL;
}

// A coordinate given as a double, truncated into the int range the monitor rectangles use.
int Coordinate(const RValue* args, int argc, int i) {
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined: 3e9 becomes 2147483647, and -2.7 becomes -2. NaN is the one value not equal to
    // itself; it would pass through the clamp unchanged, so it is turned into 0 first.
    const double v = Arg_GetReal(args, argc, i);
    if (!(v == v)) return 0;
    return int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

}  // namespace

// The window is shown from creation on and nothing here hides it.
BUILTIN_HANDLER(F_WindowGetVisible) { RValue_AssignReal(result, 1); }
// A fixed answer of 0 that reads no arguments and asks the shell nothing.
BUILTIN_HANDLER(F_WindowAlwaysOff) { RValue_AssignReal(result, 0); }
// Accepts a call and does nothing; the result is left exactly as the caller prepared it.
BUILTIN_HANDLER(F_WindowNothing) {}

BUILTIN_HANDLER(F_WindowSetFullscreen) { WindowCore_SetFullscreen(Arg_GetBool(args, argc, 0)); }
// The on/off state is handed back as a real, as it is for the border and borderless getters, and
// not as a KIND_BOOL value.
BUILTIN_HANDLER(F_WindowGetFullscreen) { RValue_AssignReal(result, WindowCore_GetFullscreen()); }
BUILTIN_HANDLER(F_WindowSetShowborder) { WindowCore_SetShowBorder(Arg_GetBool(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowGetShowborder) { RValue_AssignReal(result, WindowCore_GetShowBorder()); }
BUILTIN_HANDLER(F_WindowEnableBorderlessFullscreen) { WindowCore_EnableBorderlessFullscreen(Arg_GetBool(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowGetBorderlessFullscreen) { RValue_AssignReal(result, WindowCore_GetBorderlessFullscreen()); }

// There is one kind of window here, so every caption is applied.
BUILTIN_HANDLER(F_WindowSetCaption) {
    // A missing or undefined argument gives an empty caption, and the test on argc has to come
    // first because args[0] may only be read when there is one.
    const bool given = argc > 0 && RValue_Kind(&args[0]) != KIND_UNDEFINED;
    Window_SetCaption(given ? Arg_GetString(args, argc, 0) : "");
}
BUILTIN_HANDLER(F_WindowGetCaption) { RValue_AssignString(result, Window_GetCaption()); }

BUILTIN_HANDLER(F_WindowSetCursor) { WindowCore_SetCursor(Int(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowGetCursor) { RValue_AssignReal(result, WindowCore_GetCursor()); }
BUILTIN_HANDLER(F_WindowSetColor) { WindowCore_SetColour(Arg_GetUInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowGetColor) { RValue_AssignReal(result, WindowCore_GetColour()); }

// The four limits are passed on as read, with no range check and no comparison of minimum with
// maximum at this level.
BUILTIN_HANDLER(F_WindowSetMinWidth) { WindowCore_SetMinWidth(Int(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowSetMaxWidth) { WindowCore_SetMaxWidth(Int(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowSetMinHeight) { WindowCore_SetMinHeight(Int(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowSetMaxHeight) { WindowCore_SetMaxHeight(Int(args, argc, 0)); }
BUILTIN_HANDLER(F_WindowSetPosition) { WindowCore_SetPosition(Int(args, argc, 0), Int(args, argc, 1)); }
BUILTIN_HANDLER(F_WindowSetSize) { WindowCore_SetSize(Int(args, argc, 0), Int(args, argc, 1)); }
BUILTIN_HANDLER(F_WindowSetRectangle) {
    WindowCore_SetRectangle(Int(args, argc, 0), Int(args, argc, 1), Int(args, argc, 2), Int(args, argc, 3));
}
BUILTIN_HANDLER(F_WindowCenter) { WindowCore_Center(); }
BUILTIN_HANDLER(F_WindowGetX) { RValue_AssignReal(result, WindowCore_GetX()); }
BUILTIN_HANDLER(F_WindowGetY) { RValue_AssignReal(result, WindowCore_GetY()); }
BUILTIN_HANDLER(F_WindowGetWidth) { RValue_AssignReal(result, WindowCore_GetWidth()); }
BUILTIN_HANDLER(F_WindowGetHeight) { RValue_AssignReal(result, WindowCore_GetHeight()); }

// The four arguments go through Coordinate and not Int, so fractions, huge values and NaN all end
// up as valid ints before the monitor rectangles are compared with them.
BUILTIN_HANDLER(F_WindowGetVisibleRects) {
    std::vector<int> rects;
    WindowCore_GetVisibleRects(Coordinate(args, argc, 0), Coordinate(args, argc, 1), Coordinate(args, argc, 2),
                               Coordinate(args, argc, 3), &rects);
    // The array builder takes doubles, so the ints are widened first, which is exact for 32-bit
    // values. The script gets one flat array in the order the shell filled it, with length 0 when
    // no rectangle was added.
    const std::vector<double> values(rects.begin(), rects.end());
    RValue_MakeRealArray(result, values.data(), int(values.size()));
}

BUILTIN_HANDLER(F_WindowMouseGetX) { RValue_AssignReal(result, WindowCore_MouseGetX()); }
BUILTIN_HANDLER(F_WindowMouseGetY) { RValue_AssignReal(result, WindowCore_MouseGetY()); }
BUILTIN_HANDLER(F_WindowMouseSet) { WindowCore_MouseSet(Int(args, argc, 0), Int(args, argc, 1)); }
BUILTIN_HANDLER(F_WindowMouseSetLocked) { WindowCore_MouseSetLocked(Arg_GetBool(args, argc, 0)); }
// The one getter here that answers with a real boolean kind; a script that checks the type sees a
// difference from window_get_fullscreen.
BUILTIN_HANDLER(F_WindowMouseGetLocked) { Bool(result, WindowCore_MouseGetLocked()); }
// Movement deltas come from the input layer, while the position getters above ask the window
// shell.
BUILTIN_HANDLER(F_WindowMouseGetDeltaX) { RValue_AssignReal(result, IO_GetMouseDeltaX()); }
BUILTIN_HANDLER(F_WindowMouseGetDeltaY) { RValue_AssignReal(result, IO_GetMouseDeltaY()); }
// Argument 0 is handed on as an int without a range check, so Window_ViewMouseGetX receives
// whatever number the script gave.
BUILTIN_HANDLER(F_WindowViewMouseGetX) { RValue_AssignReal(result, Window_ViewMouseGetX(Int(args, argc, 0))); }
BUILTIN_HANDLER(F_WindowViewMouseGetY) { RValue_AssignReal(result, Window_ViewMouseGetY(Int(args, argc, 0))); }
// Script arguments are ignored: the room position is always requested for index 0.
BUILTIN_HANDLER(F_WindowViewsMouseGetX) { RValue_AssignReal(result, Window_MouseRoomX(0)); }
BUILTIN_HANDLER(F_WindowViewsMouseGetY) { RValue_AssignReal(result, Window_MouseRoomY(0)); }
