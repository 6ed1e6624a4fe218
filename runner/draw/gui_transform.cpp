#include "runner/draw/gui_transform.h"

#include <cmath>

#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/draw_area_state.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/view.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"

bool Draw_SetGuiSettingsSource(const GuiSettings& (*source)()) {
    DrawArea_State().installed.guiSettings = source;
    return true;
}

const Matrix& Draw_GUIInverse() { return DrawArea_State().guiInverse; }

// The defaults stand in until the GUI built-ins install their settings.
const GuiSettings& Draw_GuiSettings() {
    static const GuiSettings kDefaults;
    const auto source = DrawArea_State().installed.guiSettings;
    return source ? source() : kDefaults;
}

// Maximised: the settings' scales and offsets about the window's centre. Otherwise the GUI size is
// stretched over the application surface's rectangle in the window.
GuiTransform Draw_BuildGUIMatrices(Matrix* view, Matrix* inverse) {
    const GuiSettings& gui = Draw_GuiSettings();
    const int windowW = Window_ClientWidth(), windowH = Window_ClientHeight();
    GuiTransform t;
    if (gui.maximised) {
        const float halfW = std::floor(windowW / 2.0f), halfH = std::floor(windowH / 2.0f);
        t = {gui.xScale, gui.yScale, (gui.xOffset == kGuiOffsetUnset ? 0.0f : gui.xOffset) - halfW,
             (gui.yOffset == kGuiOffsetUnset ? 0.0f : gui.yOffset) - halfH};
    } else {
        int surfaceW = windowW, surfaceH = windowH;
        if (Draw_AppSurfaceEnabled()) Draw_GetAppSurfaceSize(&surfaceW, &surfaceH);
        // A size of 0 counts as unset, so the scale never divides by zero.
        const float guiW = float(gui.width > 0 ? gui.width : surfaceW);
        const float guiH = float(gui.height > 0 ? gui.height : surfaceH);
        int left = 0, top = 0, right = 0, bottom = 0;
        Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
        const float w = float(right - left), h = float(bottom - top);
        t = {w / guiW, h / guiH, -w / 2, -h / 2};
    }
    Matrix m = Matrix_Identity();
    m.m[0] = t.xScale;
    m.m[5] = t.yScale;
    m.m[12] = t.xOffset;
    m.m[13] = t.yOffset;
    m.m[14] = 16000.0f;
    Matrix& kept = DrawArea_State().guiInverse;
    kept = Matrix_Identity();
    kept.m[0] = 1.0f / t.xScale;
    kept.m[5] = 1.0f / t.yScale;
    kept.m[12] = -(float(windowW) / 2 + t.xOffset) / t.xScale;
    kept.m[13] = -(float(windowH) / 2 + t.yOffset) / t.yScale;
    kept.m[14] = -1.0f;
    if (view) *view = m;
    if (inverse) *inverse = kept;
    return t;
}

void Draw_UpdateGUIView() {
    Matrix view;
    const GuiTransform t = Draw_BuildGUIMatrices(&view, nullptr);
    GR_Matrix_Set(0, view);
    // The window in GUI coordinates, rounded outward.
    const float w = float(Window_ClientWidth()), h = float(Window_ClientHeight());
    View_State().left = std::floor((-w / 2 - t.xOffset) / t.xScale);
    View_State().right = std::ceil((w / 2 - t.xOffset) / t.xScale);
    View_State().top = std::floor((-h / 2 - t.yOffset) / t.yScale);
    View_State().bottom = std::ceil((h / 2 - t.yOffset) / t.yScale);
}

void Draw_SetupGUIPass() {
    const int w = Window_ClientWidth(), h = Window_ClientHeight();
    GR_D3D_SetViewport(0, 0, w, h);
    Matrix projection;
    Matrix_BuildOrtho(&projection, float(w), -(Surface_RenderTargetSign() * float(h)), 1.0f, 32000.0f);
    GR_Matrix_Set(1, projection);
    Draw_UpdateGUIView();
}
