#include "runner/draw/app_surface.h"

#include "runner/core/base/host_window.h"
#include "runner/draw/app_surface_direct.h"
#include "runner/draw/draw_area_state.h"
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
AppSurfaceState& AppSurfaceRecord() { return DrawArea_State().appSurface; }

// The render states a plain copy must not be altered by: cull, depth test, 21, fog, blend, alpha
// test and stencil.
constexpr int kPlainCopyStates[] = {8, 1, 21, 13, 12, 5, 25};

// The device's own warm-up draws again, into a target with depth as the surface has it (start-up's
// had depth, and a game that makes its surfaces without it would compile them in a room's first
// frames), a part a present: a driver without its compiles cached spends 15-20 ms on each.
[[maybe_unused]] const bool g_warmUps = [] {
    GR_D3D_WarmUpAfterPresent(5, [] { GR_D3D_DeviceWarmUpDraws(0); }, AppSurface_HasDepth);
    GR_D3D_WarmUpAfterPresent(6, [] { GR_D3D_DeviceWarmUpDraws(1); }, AppSurface_HasDepth);
    GR_D3D_WarmUpAfterPresent(7, [] { GR_D3D_DeviceWarmUpDraws(2); }, AppSurface_HasDepth);
    return true;
}();

// Reading application_surface hands the id to game code.
[[maybe_unused]] const bool g_rowInstalled = ViewVariables_SetAppSurfaceSource([] {
    AppSurfaceDirect_NoteHandedOut();
    return AppSurfaceRecord().id;
});
}  // namespace

int32_t AppSurface_Id() { return AppSurfaceRecord().id; }

bool AppSurface_HasDepth() {
    const CSurface* s = GR_Surface_Get(AppSurfaceRecord().id);
    return !s || s->depthTexture >= 0;
}

void AppSurface_SetId(int32_t id) { AppSurfaceRecord().id = id; }
int32_t AppSurface_StoredWidth() { return AppSurfaceRecord().width; }
int32_t AppSurface_StoredHeight() { return AppSurfaceRecord().height; }
void AppSurface_SetStoredSize(int32_t width, int32_t height) {
    AppSurfaceRecord().width = width;
    AppSurfaceRecord().height = height;
}
void AppSurface_RequestResize(int32_t width, int32_t height) {
    AppSurfaceRecord().resizePending = true;
    AppSurfaceRecord().pendingWidth = width;
    AppSurfaceRecord().pendingHeight = height;
}
bool AppSurface_TakeResize(int32_t* width, int32_t* height) {
    if (!AppSurfaceRecord().resizePending) return false;
    AppSurfaceRecord().resizePending = false;
    *width = AppSurfaceRecord().pendingWidth;
    *height = AppSurfaceRecord().pendingHeight;
    return true;
}
void AppSurface_GetPosition(int32_t* x, int32_t* y) {
    *x = AppSurfaceRecord().windowX;
    *y = AppSurfaceRecord().windowY;
}
void AppSurface_SetPosition(int32_t x, int32_t y) {
    AppSurfaceRecord().windowX = x;
    AppSurfaceRecord().windowY = y;
}
void AppSurface_Reset() {
    AppSurfaceRecord() = AppSurfaceState{};
    AppSurfaceDirect_Reset();
}

// Before the frame first makes the surface its size is the window's base size, so GUI sizes and view
// scales computed early agree with the surface that will be made.
void Draw_GetAppSurfaceSize(int* width, int* height) {
    const AppSurfaceState& surface = AppSurfaceRecord();
    if (surface.width >= 0 && surface.height >= 0) {
        *width = surface.width;
        *height = surface.height;
        return;
    }
    *width = HostWindow_BaseWidth();
    *height = HostWindow_BaseHeight();
}

// The copy is drawn with the device's white tint; with `prepare` the states that would change its
// pixels (blending, depth, culling, ...) and the shader are set aside for it and brought back after.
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
    AppSurfaceRecord().windowX = int32_t(box.left);
    AppSurfaceRecord().windowY = 0;
    GR_RenderStates().ApplyAll();
    Shader_SetPending(shader);
    Shader_Commit();
}
