// Draw_Frame: the application surface, Pre-Draw, the room through its views, Post-Draw, the stack
// check, the surface shown in the window, the GUI pass and the cursor.
#include "runner/core/debug/profiler.h"
#include "runner/draw/frame_draw.h"

#include "runner/core/base/timing.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/app_surface_direct.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/dialog_form_draw.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/app_surface_switches.h"
#include "runner/draw/frame_internal.h"
#include "runner/draw/shapes.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/draw/view_setup.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/view.h"
#include "runner/layers/layer_draw_space.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"
#include "runner/shell/support.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "runner/core/core_state.h"

namespace {
constexpr int32_t kSurfaceFormatRGBA8 = 6;  // "surface_rgba8unorm"

FrameDrawState& FrameRecord() { return DrawArea_State().frame; }

// The frame loop draws through this hook wherever the frame drawing is linked.
[[maybe_unused]] const bool g_hookInstalled =
    Run_RegisterHooks([](MainLoopHooks& hooks) { hooks.drawFrame = Draw_Frame; });

// View-port-space layers point the active camera at the port.
int32_t ActiveCameraId() {
    const CCamera* c = CameraManager::GetActiveCamera();
    return c ? c->GetID() : -1;
}
void BeginAndApplyActive() {
    if (CCamera* c = CameraManager::GetActiveCamera()) {
        c->RunBeginScript();
        c->ApplyMatrices();
    }
}
// The port's matrices come from a scratch copy, so the view's own camera keeps looking at the room.
void LookAtPort(float width, float height) {
    const CCamera* c = CameraManager::GetActiveCamera();
    if (!c) return;
    CCamera*& port = DrawArea_State().cameras.portScratch;
    if (!port) port = new CCamera();
    port->CopyViewFrom(*c);
    Draw_SetCameraViewRect(0, 0, width, height, 0, port);
}
[[maybe_unused]] const bool g_layerCamerasInstalled =
    LayerDraw_InstallCameraOps({ActiveCameraId, CameraManager::SetActiveCamera, BeginAndApplyActive, LookAtPort});

// At the frame start: the surface made, resized or freed as the switches now say. Switched off, the
// stored size follows the window so that sizes asked for meanwhile are the window's.
void SetUpAppSurface() {
    const AppSurfaceSwitches& sw = Draw_AppSurfaceSwitches();
    if (sw.enabled) {
        if (!FrameRecord().inUse) AppSurface_SetStoredSize(sw.restoreWidth, sw.restoreHeight);
        if (!GR_Surface_Exists(AppSurface_Id()) || AppSurface_Id() == kNoAppSurface) {
            // The first size is the game's base size, never the -1 x -1 of a surface not made yet.
            int w = 0, h = 0;
            Draw_GetAppSurfaceSize(&w, &h);
            const int32_t id = GR_Surface_Create(w, h, -1, kSurfaceFormatRGBA8);
            AppSurface_SetId(id);
            if (id >= 0) {
                AppSurface_SetStoredSize(w, h);
                GR_D3D_SetCanvasSize(w, h);
            }
        }
        int32_t w = 0, h = 0;
        if (AppSurface_TakeResize(&w, &h) && GR_Surface_Resize(AppSurface_Id(), w, h))
            AppSurface_SetStoredSize(w, h);
    } else {
        AppSurface_SetStoredSize(Window_ClientWidth(), Window_ClientHeight());
        if (GR_Surface_Exists(AppSurface_Id())) GR_Surface_Free(AppSurface_Id(), true);
        AppSurface_SetId(kNoAppSurface);
    }
    FrameRecord().inUse = sw.enabled;
}

// The pop is counted with the clears in the profiler's "clear and target" time. The default view
// replaces the device's matrices right after it.
void PopTarget() {
    const int64_t start = Timing_GetTime();
    SurfaceStack_ResetTargetForView();
    FrameRecord().clearAndTargetTime += Timing_GetTime() - start;
}

// After Post-Draw every target game code set must have been reset. The leftovers are popped first,
// so the next frame starts on the back buffer even when the error ends the frame here.
bool StackBalanced() {
    const int32_t depth = SurfaceStack_Depth();
    if (depth == 0) return true;
    for (int32_t i = 0; i < depth && SurfaceStack_Depth() > 0; ++i) GR_Surface_ResetTarget();
    Error_Raise("Unbalanced surface stack. You MUST use surface_reset_target() for each set. {%d}\n", depth);
    return false;
}
}  // namespace

void Draw_Frame() {
    ProfileScope mark(kProfileGroupEngine, kMarkDrawRoom);
    const int winW = Window_ClientWidth(), winH = Window_ClientHeight();
    const CRoom* room = Room_Current();
    SetUpAppSurface();
    GR_D3D_SetViewport(0, 0, winW, winH);
    Draw_SetFrameCameraView(0, 0, float(winW), float(winH), 0);
    Frame_SetViewScale(1, 1);

    const CullRect window{0, 0, float(winW), float(winH)};
    const bool clearDisplay = room && room->clearDisplayBuffer;
    // A room drawn straight into the frame covers the window as the surface's copy would have.
    const bool direct = FrameRecord().inUse && AppSurfaceDirect_Begin(winW, winH);
    // A display clear Pre-Draw did not make is owed; with the surface in use it is made after the room,
    // when the window is the target again, right before Post-Draw.
    bool clearOwed = false;
    if (!Draw_RunPreDrawEvent(window, kEventDraw, kDrawPre, clearDisplay) && clearDisplay && !direct) {
        if (FrameRecord().inUse)
            clearOwed = true;
        else
            GR_Draw_Clear(Window_GetColour());
    }
    // The bands beside a letterboxed surface are the window's colour every frame: nothing draws
    // there, and a window that changed size (or went fullscreen) would show earlier frames in them.
    if (FrameRecord().inUse && !direct && Draw_AppSurfaceSwitches().drawEnabled && !clearOwed) {
        const Letterbox box = Window_Letterbox(AppSurface_StoredWidth(), AppSurface_StoredHeight(), winW, winH,
                                               Draw_KeepAspect());
        clearOwed = box.left > 0.5 || box.top > 0.5 || box.left + box.width < winW - 0.5 ||
                    box.top + box.height < winH - 0.5;
    }
    // Only what was pushed is popped: a set that failed (no device, the surface's texture gone) would
    // otherwise raise an unbalanced-stack error, and its dialog, every frame.
    const int32_t below = SurfaceStack_Depth();
    // Views off, the room's own camera replaces the surface's before anything draws and no game code
    // runs in between, so the push leaves the camera alone.
    if (FrameRecord().inUse) {
        if (room && !room->viewsEnabled)
            SurfaceStack_SetTargetForView(AppSurface_Id());
        else
            GR_Surface_SetTargetExt(0, AppSurface_Id(), -1);
    }
    const bool pushed = SurfaceStack_Depth() > below;
    Draw_UpdateViews();
    Frame_DrawRoom();
    if (pushed) PopTarget();
    AppSurfaceDirect_EndRoom();

    GR_D3D_SetViewport(0, 0, winW, winH);
    GR_D3D_SetDefaultView(0, 0, float(winW), float(winH), 0);
    float scaleX = 1, scaleY = 1;
    Draw_GetDisplayScale(&scaleX, &scaleY);
    Frame_SetViewScale(1, 1);
    if (clearOwed) GR_Draw_Clear(Window_GetColour());
    Draw_RunDrawEvent(window, kEventDraw, kDrawPost, kMaskRoomAndPort);
    Run_ProcessPendingInstances();
    if (!StackBalanced()) return;

    Frame_SetViewScale(scaleX, scaleY);
    Core_State().draw.depth = 0;
    if (direct)
        AppSurface_SetPosition(0, 0);
    else if (FrameRecord().inUse && Draw_AppSurfaceSwitches().drawEnabled)
        Draw_AppSurfaceToWindow(AppSurface_Id(), 0, 0, float(winW), float(winH),
                                {.keepAspect = Draw_KeepAspect(), .prepare = true});
    Frame_DrawGUIPass();
    Frame_DrawCursor();
    // An open in-window form lies over everything the game drew.
    GR_D3D_SetViewport(0, 0, winW, winH);
    Draw_DialogForm(winW, winH);
    Draw_SetCurrentView(0);
}

bool Frame_AppSurfaceInUse() { return FrameRecord().inUse; }

void Frame_AddClearAndTargetTime(int64_t microseconds) { FrameRecord().clearAndTargetTime += microseconds; }

int64_t Draw_TakeClearAndTargetTime() {
    const int64_t t = FrameRecord().clearAndTargetTime;
    FrameRecord().clearAndTargetTime = 0;
    return t;
}

void Frame_SetViewScale(float x, float y) {
    Draw_SetAppSurfaceLayout(
        {.keepAspect = Draw_KeepAspect(), .enabled = FrameRecord().inUse, .scaleX = x, .scaleY = y});
    // Window positions map through the surface as it is drawn, resized or not.
    int w = 0, h = 0;
    if (FrameRecord().inUse) Draw_GetAppSurfaceSize(&w, &h);
    Draw_SetAppSurfaceFactSize(w, h);
}

void Draw_SetCull(const CullRect& c) {
    View_State().left = c.left;
    View_State().top = c.top;
    View_State().right = c.right;
    View_State().bottom = c.bottom;
}

CullRect Draw_GetCull() { return {View_State().left, View_State().top, View_State().right, View_State().bottom}; }

void Draw_ResetFrame() {
    if (AppSurface_Id() != kNoAppSurface && GR_Surface_Exists(AppSurface_Id())) GR_Surface_Free(AppSurface_Id(), true);
    AppSurface_Reset();
    FrameRecord() = FrameDrawState{};
    Draw_ResetFrameFacts();
}

namespace {
// Shutdown runs this through the shell, so the next game in the process makes its application
// surface at its own size (the frame facts stay: the next game's first frame sets them).
void ResetAppSurface() {
    if (AppSurface_Id() != kNoAppSurface && GR_Surface_Exists(AppSurface_Id())) GR_Surface_Free(AppSurface_Id(), true);
    AppSurface_Reset();
    FrameRecord().inUse = false;
}
const bool g_frameResetInstalled = (Draw_SetFrameReset(ResetAppSurface), true);
}  // namespace
