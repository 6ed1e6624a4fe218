/*
 * Keeps one replaceable function that supplies the switches record, and falls back to a record of
 * defaults while none is installed.
 */
#include "runner/draw/app_surface_switches.h"

#include "runner/draw/draw_area_state.h"

bool Draw_SetAppSurfaceSwitchesSource(const AppSurfaceSwitches& (*source)()) {
    DrawArea_State().installed.appSurfaceSwitches = source;
    return true;
}

const AppSurfaceSwitches& Draw_AppSurfaceSwitches() {
    static const AppSurfaceSwitches kDefaults;
    const auto source = DrawArea_State().installed.appSurfaceSwitches;
    return source ? source() : kDefaults;
}
