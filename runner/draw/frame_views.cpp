// The room through its views: each visible view's port (or its surface) with its camera, or the
// frame camera over the whole room when views are off; and the per-frame view update.
#include <algorithm>

#include "runner/core/debug/profiler.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/frame_internal.h"
#include "runner/core/base/timing.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/shapes.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/draw/view_setup.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/state_objects.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/room.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"

namespace {
CCamera* Camera(int32_t id) { return id == -1 ? nullptr : CameraManager::GetCamera(id); }

CCamera* FrameCamera() {
    CCamera* frame = CameraManager::GetCamera(CameraManager::FrameCameraId());
    return frame ? frame : CameraManager::GetDefaultCamera();
}

void BeginCamera(CCamera* camera) {
    if (!camera) return;
    camera->RunBeginScript();
    camera->ApplyMatrices();
}

// A port extent of 0 or less would make the scale infinite; such a view scales by 1.
float Scale(int32_t surface, float extent) { return extent > 0 ? float(surface) / extent : 1.0f; }

// One view: into its surface when it has one, else into its port scaled to the application surface.
// The view's camera is made active again before its end script, since Draw events may have changed
// the active camera.
void DrawView(const CRoom* room, int index) {
    const RoomView& v = room->views[index];
    float sx = 1, sy = 1;
    Draw_GetDisplayScale(&sx, &sy);
    bool onSurface = false;
    int32_t x, y, w, h;
    if (v.surface != -1 && GR_Surface_Exists(v.surface)) {
        VertexBuilder_Flush();
        CameraManager::SetActiveCamera(v.camera);
        GR_Surface_SetTargetExt(0, v.surface, -1);
        onSurface = true;
        x = y = 0;
        w = GR_Surface_GetWidth(v.surface);
        h = GR_Surface_GetHeight(v.surface);
    } else {
        x = int32_t(float(v.portX) * sx);
        y = int32_t(float(v.portY) * sy);
        w = int32_t(float(v.portWidth) * sx);
        h = int32_t(float(v.portHeight) * sy);
    }
    GR_D3D_SetViewport(x, y, w, h);
    CameraManager::SetActiveCamera(Camera(v.camera) ? v.camera : -1);
    BeginCamera(CameraManager::GetActiveCamera());
    Draw_View(Draw_GetCull());
    CameraManager::SetActiveCamera(Camera(v.camera) ? v.camera : -1);
    if (CCamera* c = CameraManager::GetActiveCamera()) c->RunEndScript();
    CameraManager::SetActiveCamera(-1);
    if (onSurface) GR_Surface_ResetTarget();
    Frame_SetViewScale(sx, sy);
}
}  // namespace

// Cameras step (script or following) before the ports are registered, so the window's mapping from
// pointer to room uses this frame's views; the view scale maps the ports' extent onto the surface.
void Draw_UpdateViews() {
    const CRoom* room = Room_Current();
    if (!room) return;
    if (!room->viewsEnabled) {
        for (int i = 0; i < kRoomViewCount; ++i) Window_UnregisterViewPort(i);
        return;
    }
    for (int i = 0; i < kRoomViewCount; ++i) {
        if (!room->views[i].visible) continue;
        Draw_SetCurrentView(i);
        if (CCamera* c = Camera(room->views[i].camera)) c->Update();
    }
    Draw_SetCurrentView(0);
    float maxX = -999999, maxY = -999999, minX = 999999, minY = 999999;
    for (int i = 0; i < kRoomViewCount; ++i) {
        const RoomView& v = room->views[i];
        Window_UnregisterViewPort(i);
        if (!v.visible) continue;
        const CCamera* c = Camera(v.camera);
        Window_RegisterViewPort(i, c ? c->viewX : v.viewX, c ? c->viewY : v.viewY, c ? c->viewWidth : v.viewWidth,
                                c ? c->viewHeight : v.viewHeight, float(v.portX), float(v.portY),
                                float(v.portWidth), float(v.portHeight), v.camera);
        maxX = std::max(maxX, float(v.portX + v.portWidth));
        maxY = std::max(maxY, float(v.portY + v.portHeight));
        minX = std::min(minX, float(v.portX));
        minY = std::min(minY, float(v.portY));
    }
    int surfaceW = 0, surfaceH = 0;
    Draw_GetAppSurfaceSize(&surfaceW, &surfaceH);
    Frame_SetViewScale(Scale(surfaceW, maxX - minX), Scale(surfaceH, maxY - minY));
}

// Views off: the frame camera looks at the whole room over the whole application surface.
void Frame_DrawRoom() {
    ProfileScope mark(kProfileGroupEngine, kMarkDrawTheRoom);
    const CRoom* room = Room_Current();
    if (!room) return;
    if (room->viewsEnabled) {
        if (room->clearViewportBackground) GR_Draw_Clear(Window_GetColour());
        for (int i = 0; i < kRoomViewCount; ++i) {
            Draw_SetCurrentView(i);
            if (room->views[i].visible) DrawView(room, i);
        }
        VertexBuilder_Flush();
        return;
    }
    Draw_SetCurrentView(0);
    VertexBuilder_Flush();
    int w = 0, h = 0;
    Draw_GetAppSurfaceSize(&w, &h);
    GR_D3D_SetViewport(0, 0, w, h);
    Draw_SetFrameCameraView(0, 0, float(room->width), float(room->height), 0);
    // The frame camera's matrices are on the device already: only a begin script can change them.
    if (CCamera* active = CameraManager::GetActiveCamera();
        active && (active->RunBeginScript() || active != FrameCamera()))
        active->ApplyMatrices();
    Draw_View(Draw_GetCull());
    if (CCamera* frame = FrameCamera()) frame->RunEndScript();
    CameraManager::SetActiveCamera(-1);
}

void Draw_View(const CullRect& cull) {
    Draw_SetCull(cull);
    const CRoom* room = Room_Current();
    uint32_t flags = room && room->clearDisplayBuffer ? 2 : 0;
    uint32_t colour = 0;
    if (room && room->showColour) {
        flags |= 1;
        colour = (room->colour & 0xFFFFFF) | 0xFF000000u;
    }
    if (flags) {
        const int64_t start = Timing_GetTime();
        GR_D3D_Clear(colour, 1.0f, 0, flags | 6);
        Frame_AddClearAndTargetTime(Timing_GetTime() - start);
    }
    Draw_RunDrawEvent(cull, kEventDraw, kDrawBegin, kMaskRoomAndPort);
    Run_ProcessPendingInstances();
    Draw_Layers(cull, kMaskRoomAndPort);
    Run_ProcessPendingInstances();
    Draw_RunDrawEvent(cull, kEventDraw, kDrawEnd, kMaskRoomAndPort);
    Run_ProcessPendingInstances();
}
