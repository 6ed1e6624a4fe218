// The GUI-size and application-surface built-ins.
#include "runner/sys/gui_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/sys/builtin_results.h"
#include "runner/sys/gui_settings.h"

namespace {
// The shared handler signature; result, argc and args are marked because some handlers leave them
// unused.
#define GUI_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

GUI_HANDLER(F_DisplaySetGuiSize) { Gui_SetSize(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1)); }
GUI_HANDLER(F_DisplaySetGuiMaximise) {
    double values[4] = {};
    // Cut to 4 so that a longer argument list cannot run past values. The count is passed on so
    // that Gui_SetMaximise can tell a missing argument from a given 0.
    const int count = argc < 4 ? argc : 4;
    for (int i = 0; i < count; ++i) values[i] = Arg_GetReal(args, argc, i);
    Gui_SetMaximise(count, values);
}
// A number counts as on only above 0.5, so 0.5 itself switches the surface off.
GUI_HANDLER(F_ApplicationSurfaceEnable) { AppSurface_SetEnabled(Arg_GetReal(args, argc, 0) > 0.5); }
GUI_HANDLER(F_ApplicationSurfaceIsEnabled) { SysResult_Bool(result, AppSurface_Switches().enabled); }
GUI_HANDLER(F_ApplicationSurfaceDrawEnable) { AppSurface_SetDrawEnabled(Arg_GetReal(args, argc, 0) > 0.5); }
}  // namespace

// The last column is the number of arguments the handler reads, or -1 for the maximise rows, whose
// handler goes by argc.
constexpr BuiltinFunctionEntry kGuiBuiltins[] = {
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, -1},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, -1},
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
};

void GuiFunctions_Register() {
    Builtin_RegisterRows(kGuiBuiltins);
}
