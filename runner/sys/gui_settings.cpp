/*
 * Owns the GUI settings and the application-surface switches, two file-local records that the
 * drawing code reads through getters installed during static initialisation. The GUI setters
 * rebuild their record from defaults and then call Changed, which refreshes the view if GUI
 * drawing is under way.
 */
#include "runner/sys/gui_settings.h"

#include <cmath>

#include "runner/gfx/matrix.h"
#include "runner/draw/app_surface.h"
#include "runner/gfx/frame_facts.h"

namespace {
GuiSettings g_gui;
AppSurfaceSwitches g_app;

void Changed() {
    if (Draw_InGUIPass()) Draw_UpdateGUIView();
}
}  // namespace

const GuiSettings& Gui_Settings() { return g_gui; }
namespace {
// The variable exists only so that the call runs during static initialisation.
[[maybe_unused]] const bool g_settingsInstalled = Draw_SetGuiSettingsSource(Gui_Settings);
}  // namespace
void Gui_ResetSettings() { g_gui = GuiSettings{}; }

void Gui_SetSize(int width, int height) {
    // Starting from a default record drops whatever an earlier Gui_SetMaximise stored.
    g_gui = GuiSettings{};
    g_gui.width = width;
    g_gui.height = height;
    Changed();
}

void Gui_SetMaximise(int count, const double* values) {
    g_gui = GuiSettings{};
    g_gui.maximised = true;
    float* slots[] = {&g_gui.xScale, &g_gui.yScale, &g_gui.xOffset, &g_gui.yOffset};
    for (int i = 0; i < count && i < 4; i += 2) {
        // Values are taken in pairs, and only a pair with both at -1 is skipped; a lone -1 is
        // stored. With the three values 2, 2, 10 both scales become 2, x offset becomes 10 and y
        // offset keeps its default.
        if (i + 1 < count && values[i] == -1 && values[i + 1] == -1) continue;
        *slots[i] = float(values[i]);
        if (i + 1 < count) *slots[i + 1] = float(values[i + 1]);
    }
    Changed();
}

void Window_ToGUI(int windowX, int windowY, float* guiX, float* guiY) {
    Matrix inverse;
    Draw_BuildGUIMatrices(nullptr, &inverse);
    // Only scale and translation are applied: with m[0] = 0.5 and m[12] = -10, window x 100
    // becomes 40.
    const float x = float(windowX) * inverse.m[0] + inverse.m[12];
    const float y = float(windowY) * inverse.m[5] + inverse.m[13];
    // A window with no drawable area has no GUI position.
    *guiX = std::isfinite(x) ? x : 0.0f;
    *guiY = std::isfinite(y) ? y : 0.0f;
}
float Window_ToGUIX(int windowX, int windowY) {
    float x, y;
    Window_ToGUI(windowX, windowY, &x, &y);
    return x;
}
float Window_ToGUIY(int windowX, int windowY) {
    float x, y;
    Window_ToGUI(windowX, windowY, &x, &y);
    return y;
}

const AppSurfaceSwitches& AppSurface_Switches() { return g_app; }
namespace {
[[maybe_unused]] const bool g_switchesInstalled = Draw_SetAppSurfaceSwitchesSource(AppSurface_Switches);
}  // namespace
void AppSurface_ResetSwitches() { g_app = AppSurfaceSwitches{}; }
void AppSurface_SetEnabled(bool on) {
    // The size is saved only while the surface is still enabled, so switching it off twice keeps
    // the size saved the first time.
    if (g_app.enabled) Draw_GetAppSurfaceSize(&g_app.restoreWidth, &g_app.restoreHeight);
    g_app.enabled = on;
}
void AppSurface_SetDrawEnabled(bool on) { g_app.drawEnabled = on; }
