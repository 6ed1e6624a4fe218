// The display_* built-ins over the display and the frame loop's timing settings.
#include "runner/draw/display_builtins.h"

#include "runner/core/base/timing.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/graphics_view.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"

BUILTIN_HANDLER(F_DisplayGetWidth) { RValue_AssignReal(result, Display_GetWidth()); }
BUILTIN_HANDLER(F_DisplayGetHeight) { RValue_AssignReal(result, Display_GetHeight()); }
BUILTIN_HANDLER(F_DisplayGetFrequency) { RValue_AssignReal(result, Display_GetFrequency()); }
BUILTIN_HANDLER(F_DisplayGetOrientation) { RValue_AssignReal(result, 0); }

// The level and switch wait for the reset the frame loop runs next (countdown 1), which rebuilds the
// swap chain with them.
BUILTIN_HANDLER(F_DisplayReset) {
    GR_D3D_SetAntiAliasing(Arg_GetInt32(args, argc, 0) & 0xFF);
    GR_D3D_SetVSync(Arg_GetBool(args, argc, 1));
    Runner_FrameTiming().displayResetCountdown = 1;
}

BUILTIN_HANDLER(F_DisplayMouseGetX) { RValue_AssignReal(result, Display_GetMouseX()); }
BUILTIN_HANDLER(F_DisplayMouseGetY) { RValue_AssignReal(result, Display_GetMouseY()); }

BUILTIN_HANDLER(F_DisplayMouseSet) {
    if (Window_HasFocus()) Display_SetMousePos(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1));
}

BUILTIN_HANDLER(F_DisplaySetTimingMethod) { Run_SetTimingMethod(Arg_GetInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_DisplayGetTimingMethod) { RValue_AssignReal(result, Run_GetTimingMethod()); }
BUILTIN_HANDLER(F_DisplaySetSleepMargin) { Timing_SetSleepMargin(Arg_GetInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_DisplayGetSleepMargin) { RValue_AssignReal(result, Timing_GetSleepMargin()); }
BUILTIN_HANDLER(F_DisplayNoEffect) { RValue_AssignReal(result, 0); }
