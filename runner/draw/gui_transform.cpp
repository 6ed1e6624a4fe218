/*
 * Turns the GUI settings and the window size into the view matrix, its inverse and the culling
 * rectangle that GUI drawing uses. Draw_SetupGUIPass sets viewport and projection, then calls
 * Draw_UpdateGUIView, which applies the view matrix and culling edges. Both that and
 * Draw_BuildGUIMatrices go through Built, which keeps one result in the drawing area's shared
 * state and recomputes it only when the transform or window size differs.
 */
#include "runner/draw/gui_transform.h"

#include <cmath>
#include <cstring>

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

// Does not rebuild: after a settings change it still returns the old inverse until something calls
// Built.
const Matrix& Draw_GUIInverse() { return DrawArea_State().gui.inverse; }

// The defaults stand in until the GUI built-ins install their settings.
const GuiSettings& Draw_GuiSettings() {
    static const GuiSettings kDefaults;
    const auto source = DrawArea_State().installed.guiSettings;
    return source ? source() : kDefaults;
}

namespace {
// Maximised: the settings' scales and offsets about the window's centre. Otherwise the GUI size is
// stretched over the application surface's rectangle in the window.
GuiTransform Transform(int windowW, int windowH) {
    const GuiSettings& gui = Draw_GuiSettings();
    if (gui.maximised) {
        // Whole-pixel halves: a 1281-pixel window gives 640, not 640.5.
        const float halfW = std::floor(windowW / 2.0f), halfH = std::floor(windowH / 2.0f);
        return {gui.xScale, gui.yScale, (gui.xOffset == kGuiOffsetUnset ? 0.0f : gui.xOffset) - halfW,
                (gui.yOffset == kGuiOffsetUnset ? 0.0f : gui.yOffset) - halfH};
    }
    int surfaceW = windowW, surfaceH = windowH;
    if (Draw_AppSurfaceEnabled()) Draw_GetAppSurfaceSize(&surfaceW, &surfaceH);
    // A size of 0 counts as unset, so the scale never divides by zero.
    const float guiW = float(gui.width > 0 ? gui.width : surfaceW);
    const float guiH = float(gui.height > 0 ? gui.height : surfaceH);
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    const float w = float(right - left), h = float(bottom - top);
    // A 1280x720 rectangle with a 640x360 GUI gives scales of 2 and offsets of -640 and -360.
    return {w / guiW, h / guiH, -w / 2, -h / 2};
}

// The matrices and culling rectangle follow from the transform and the window size alone.
const GuiMatrices& Built() {
    const int windowW = Window_ClientWidth(), windowH = Window_ClientHeight();
    const GuiTransform t = Transform(windowW, windowH);
    GuiMatrices& g = DrawArea_State().gui;
    // Settings are read afresh on each call, so a change needs no notification; comparing the
    // bytes also lets a NaN term match itself.
    if (g.built && std::memcmp(&g.t, &t, sizeof t) == 0 && g.windowW == windowW && g.windowH == windowH)
        return g;
    g.built = true;
    g.t = t;
    g.windowW = windowW;
    g.windowH = windowH;
    g.view = Matrix_Identity();
    g.view.m[0] = t.xScale;
    g.view.m[5] = t.yScale;
    g.view.m[12] = t.xOffset;
    g.view.m[13] = t.yOffset;
    // Moves GUI depth 0 to the middle of the projection's 1 to 32000 range, leaving room for
    // depths on both sides.
    g.view.m[14] = 16000.0f;
    g.inverse = Matrix_Identity();
    g.inverse.m[0] = 1.0f / t.xScale;
    g.inverse.m[5] = 1.0f / t.yScale;
    // The inverse takes window pixels counted from the top-left corner, hence the added half
    // window: 1280 wide, offset -640, scale 2 gives 0.
    g.inverse.m[12] = -(float(windowW) / 2 + t.xOffset) / t.xScale;
    g.inverse.m[13] = -(float(windowH) / 2 + t.yOffset) / t.yScale;
    g.inverse.m[14] = -1.0f;
    const float w = float(windowW), h = float(windowH);
    // Rounded outwards so that partly visible units stay inside: width 1281, scale 1, offset -640
    // gives -1 to 1281.
    g.left = std::floor((-w / 2 - t.xOffset) / t.xScale);
    g.right = std::ceil((w / 2 - t.xOffset) / t.xScale);
    g.top = std::floor((-h / 2 - t.yOffset) / t.yScale);
    g.bottom = std::ceil((h / 2 - t.yOffset) / t.yScale);
    return g;
}
}  // namespace

GuiTransform Draw_BuildGUIMatrices(Matrix* view, Matrix* inverse) {
    const GuiMatrices& g = Built();
    if (view) *view = g.view;
    if (inverse) *inverse = g.inverse;
    return g.t;
}

void Draw_UpdateGUIView() {
    const GuiMatrices& g = Built();
    GR_Matrix_Set(0, g.view);
    ViewState& v = View_State();
    v.left = g.left;
    v.right = g.right;
    v.top = g.top;
    v.bottom = g.bottom;
}

void Draw_SetupGUIPass() {
    const int w = Window_ClientWidth(), h = Window_ClientHeight();
    GR_D3D_SetViewport(0, 0, w, h);
    Matrix projection;
    // The render target's sign decides the projection's vertical direction.
    Matrix_BuildOrtho(&projection, float(w), -(Surface_RenderTargetSign() * float(h)), 1.0f, 32000.0f);
    GR_Matrix_Set(1, projection);
    Draw_UpdateGUIView();
}
