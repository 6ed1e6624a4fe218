#include "runner/sys/gui_settings.h"

#include <cmath>

#include "runner/gfx/standins/drawing.h"
#include "runner/shell/standins/room_views.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"

namespace {
GuiSettings g_gui;
AppSurfaceSwitches g_app;

void Changed() {
    if (Draw_InGUIPass()) Draw_UpdateGUIView();
}

struct GuiTransform {
    float xScale, yScale, xOffset, yOffset;
};

// Scales and offsets about the window's centre.
GuiTransform BuildTransform() {
    const int windowW = Window_ClientWidth(), windowH = Window_ClientHeight();
    if (g_gui.maximised) {
        const float halfW = std::floor(windowW / 2.0f), halfH = std::floor(windowH / 2.0f);
        return {g_gui.xScale, g_gui.yScale,
                (g_gui.xOffset == kGuiOffsetUnset ? 0.0f : g_gui.xOffset) - halfW,
                (g_gui.yOffset == kGuiOffsetUnset ? 0.0f : g_gui.yOffset) - halfH};
    }
    int guiW = windowW, guiH = windowH;
    if (Draw_AppSurfaceEnabled()) Draw_GetAppSurfaceSize(&guiW, &guiH);
    if (g_gui.width >= 0) guiW = g_gui.width;
    if (g_gui.height >= 0) guiH = g_gui.height;
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    const float w = float(right - left), h = float(bottom - top);
    return {w / float(guiW), h / float(guiH), -w / 2, -h / 2};
}

float Inverse(int windowPos, int windowSize, float offset, float scale) {
    if (scale == 0 || !std::isfinite(scale)) return 0;
    return (float(windowPos) - float(windowSize) / 2 - offset) / scale;
}
}  // namespace

const GuiSettings& Gui_Settings() { return g_gui; }
void Gui_ResetSettings() { g_gui = GuiSettings{}; }

void Gui_SetSize(int width, int height) {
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
        if (i + 1 < count && values[i] == -1 && values[i + 1] == -1) continue;
        *slots[i] = float(values[i]);
        if (i + 1 < count) *slots[i + 1] = float(values[i + 1]);
    }
    Changed();
}

void Window_ToGUI(int windowX, int windowY, float* guiX, float* guiY) {
    const GuiTransform t = BuildTransform();
    *guiX = Inverse(windowX, Window_ClientWidth(), t.xOffset, t.xScale);
    *guiY = Inverse(windowY, Window_ClientHeight(), t.yOffset, t.yScale);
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
void AppSurface_ResetSwitches() { g_app = AppSurfaceSwitches{}; }
void AppSurface_SetEnabled(bool on) {
    if (g_app.enabled) Draw_GetAppSurfaceSize(&g_app.restoreWidth, &g_app.restoreHeight);
    g_app.enabled = on;
}
void AppSurface_SetDrawEnabled(bool on) { g_app.drawEnabled = on; }
