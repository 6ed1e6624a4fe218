#include "runner/draw/app_surface_switches.h"

namespace {
using Source = const AppSurfaceSwitches& (*)();
constinit Source g_source = nullptr;
}  // namespace

bool Draw_SetAppSurfaceSwitchesSource(Source source) {
    g_source = source;
    return true;
}

const AppSurfaceSwitches& Draw_AppSurfaceSwitches() {
    static const AppSurfaceSwitches kDefaults;
    return g_source ? g_source() : kDefaults;
}
