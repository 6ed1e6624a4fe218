#include "runner/draw/app_surface.h"

#include "runner/core/base/host_window.h"
#include "runner/draw/app_surface_direct.h"
#include "runner/draw/surface.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/view_variables.h"
#include "runner/shell/window_to_room.h"

namespace {
struct AppSurfaceState {
    int32_t id = kNoAppSurface;
    int32_t width = -1, height = -1;
    bool resizePending = false;
    int32_t pendingWidth = 0, pendingHeight = 0;
    int32_t windowX = 0, windowY = 0;
};
AppSurfaceState g_app;

// The render states a plain copy must not be altered by: cull, depth test, 21, fog, blend, alpha
// test and stencil.
constexpr int kPlainCopyStates[] = {8, 1, 21, 13, 12, 5, 25};

// Reading application_surface hands the id to game code.
[[maybe_unused]] const bool g_rowInstalled = ViewVariables_SetAppSurfaceSource([] {
    AppSurfaceDirect_NoteHandedOut();
    return g_app.id;
});
}  // namespace

int32_t AppSurface_Id() { return g_app.id; }
void AppSurface_SetId(int32_t id) { g_app.id = id; }
int32_t AppSurface_StoredWidth() { return g_app.width; }
int32_t AppSurface_StoredHeight() { return g_app.height; }
void AppSurface_SetStoredSize(int32_t width, int32_t height) {
    g_app.width = width;
    g_app.height = height;
}
void AppSurface_RequestResize(int32_t width, int32_t height) {
    g_app.resizePending = true;
    g_app.pendingWidth = width;
    g_app.pendingHeight = height;
}
bool AppSurface_TakeResize(int32_t* width, int32_t* height) {
    if (!g_app.resizePending) return false;
    g_app.resizePending = false;
    *width = g_app.pendingWidth;
    *height = g_app.pendingHeight;
    return true;
}
void AppSurface_GetPosition(int32_t* x, int32_t* y) {
    *x = g_app.windowX;
    *y = g_app.windowY;
}
void AppSurface_SetPosition(int32_t x, int32_t y) {
    g_app.windowX = x;
    g_app.windowY = y;
}
void AppSurface_Reset() {
    g_app = AppSurfaceState{};
    AppSurfaceDirect_Reset();
}

void Draw_GetAppSurfaceSize(int* width, int* height) {
    if (g_app.width >= 0 && g_app.height >= 0) {
        *width = g_app.width;
        *height = g_app.height;
        return;
    }
    *width = HostWindow_BaseWidth();
    *height = HostWindow_BaseHeight();
}

void Draw_AppSurfaceToWindow(int32_t surface, float x, float y, float width, float height, AppSurfaceShow how) {
    VertexBuilder_Flush();
    const CSurface* s = GR_Surface_Get(surface);
    if (!s || !GR_Texture_GetResident(s->texture)) return;
    Shader* shader = Shader_Current();
    if (how.prepare) {
        for (int state : kPlainCopyStates) GR_D3D_SetRenderState(state, 0);
        Shader_SetPending(nullptr);
        Shader_Commit();
    }
    const Letterbox box = Window_Letterbox(s->width, s->height, width, height, how.keepAspect);
    // A plain copy over every pixel of the window draws the frame anew, as a clear of it would.
    const double left = x + box.left, top = y + box.top;
    if (how.prepare && left < 0.5 && top < 0.5 && left + box.width > width - 0.5 && top + box.height > height - 0.5 &&
        GR_RenderStates().GetRenderState(RS::colorwriteenable) == 15)
        GR_D3D_FrameRedrawnWhole();
    GR_Surface_DrawStretched(surface, x + float(box.left), y + float(box.top), float(box.width), float(box.height),
                             0xFFFFFF, 1.0f);
    VertexBuilder_Flush();
    if (!how.prepare) return;
    g_app.windowX = int32_t(box.left);
    g_app.windowY = 0;
    GR_RenderStates().ApplyAll();
    Shader_SetPending(shader);
    Shader_Commit();
}
