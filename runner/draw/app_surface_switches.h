#pragma once
// The application-surface switches the frame drawing reads at each frame start. The record is the
// GUI built-ins' (application_surface_enable and application_surface_draw_enable live above the
// drawing area and install it here); its defaults apply until they do.

struct AppSurfaceSwitches {
    bool enabled = true;      // the room is drawn into the application surface (else into the window)
    bool drawEnabled = true;  // the frame shows the surface in the window itself
    // The surface's size when it was last switched off, taken back when it is switched on; -1 before.
    int restoreWidth = -1, restoreHeight = -1;
};
// Returns true so that it can run from a static initialiser.
bool Draw_SetAppSurfaceSwitchesSource(const AppSurfaceSwitches& (*source)());
const AppSurfaceSwitches& Draw_AppSurfaceSwitches();
