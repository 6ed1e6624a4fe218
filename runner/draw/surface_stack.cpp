#include "runner/draw/surface_stack.h"

#include "runner/core/base/console.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/app_surface_direct.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/gui_transform.h"
#include "runner/draw/surface.h"
#include "runner/draw/view_setup.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"

namespace {

SurfaceTargets& TargetsRecord() { return DrawArea_State().targets; }

void Save(SurfaceStackEntry& e) {
    const D3DDisplay& d = GR_D3D_Display();
    for (int i = 0; i < 4; ++i) e.viewport[i] = int32_t(d.viewport[i]);
    if (const CCamera* camera = CameraManager::GetActiveCamera()) {
        const float view[5] = {camera->viewX, camera->viewY, camera->viewWidth, camera->viewHeight, camera->angle};
        for (int i = 0; i < 5; ++i) e.view[i] = view[i];
        e.viewMatrix = camera->GetViewMat();
        e.projection = camera->GetProjMat();
        e.camera = camera->id;
    } else {
        const float view[5] = {View_State().x, View_State().y, View_State().width, View_State().height,
                               View_State().angle};
        for (int i = 0; i < 5; ++i) e.view[i] = view[i];
        e.camera = -1;
    }
    e.spriteCullOff = GR_SpriteCullOff();
    const SurfaceTargets& t = TargetsRecord();
    for (int i = 0; i < 4; ++i) e.targets[i] = t.stage[i];
    e.depthTarget = t.depth;
}

// The matrices the entry saved, put back on the camera, and on the device unless the caller sets the
// device's next. A camera whose rectangle moved since its matrices were built rebuilds them in the apply.
void ApplySaved(CCamera* camera, const SurfaceStackEntry& e, bool toDevice) {
    camera->SetViewMat(e.viewMatrix);
    camera->SetProjMat(e.projection);
    if (toDevice || camera->viewDirty) camera->ApplyMatrices();
}

// After a pop that changed the targets: the saved viewport, then the saved view. The frame camera
// is pointed at the saved rectangle and given the saved matrices after it, so only the last of those
// steps reaches the device.
void RestoreView(const SurfaceStackEntry& e, bool toDevice) {
    GR_D3D_SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
    const int32_t frame = CameraManager::FrameCameraId();
    CCamera* saved = e.camera >= 0 ? CameraManager::GetCamera(e.camera) : nullptr;
    bool byRectangle = e.camera == -1 || (e.camera == -2) || !saved;
    if (saved) {
        CameraManager::SetActiveCamera(saved->id);
        byRectangle = saved->id == frame;
        ApplySaved(saved, e, toDevice && !byRectangle);
    }
    if (!byRectangle) return;
    CCamera* active = CameraManager::GetActiveCamera();
    // An entry without a camera holds no matrices.
    const bool savedMatrices = e.camera != -1 && active;
    Draw_SetCameraViewRect(e.view[0], e.view[1], e.view[2], e.view[3], e.view[4], active, toDevice && !savedMatrices);
    if (savedMatrices) ApplySaved(active, e, toDevice);
}

// The window's own target or the application surface: what ends up on screen.
bool TargetShown() {
    const int32_t target = GR_Surface_GetTarget();
    return target == -1 || target == AppSurface_Id();
}

const SurfaceHooks kHooks = {GR_Surface_FreeAll, GR_Surface_GetTarget, TargetShown};
[[maybe_unused]] const bool g_installed = SurfaceHooks_Install(kHooks);

}  // namespace

namespace {
// Other stages only bind; stage 0 also pushes what a reset restores and, unless the caller sets the
// view itself, points the frame camera at the whole surface. A push that changes nothing still
// counts, so every set has its reset.
bool SetTarget(int32_t stage, int32_t surface, int32_t depth, bool frameCamera) {
    SurfaceTargets& t = TargetsRecord();
    if (stage < 0 || stage > 3) {
        Console_PrintfDebug("surface_set_target failing as stage not valid %d %d\n", stage, t.count);
        return false;
    }
    if (stage == 0 && depth == -1) depth = surface;
    const bool changes = surface != t.stage[stage] || (stage == 0 && depth != t.depth);
    if (changes && !GR_D3D_Device()) {
        Console_PrintfDebug("surface_set_target failing as graphics are not valid %d\n", t.count);
        return false;
    }
    if (changes) VertexBuilder_Flush();
    const CSurface* s = GR_Surface_Get(surface);
    if (!s) {
        Error_Raise("Trying to set a surface target that does not exist.");
        return false;
    }
    GRTexture* depthTexture = nullptr;
    if (depth != -1) {
        const CSurface* d = GR_Surface_Get(depth);
        if (!d) {
            Error_Raise("Trying to use a depth buffer of a surface target that does not exist.");
            return false;
        }
        depthTexture = d->depthTexture != -1 ? GR_Texture_GetResident(d->depthTexture) : nullptr;
    }
    GRTexture* texture = GR_Texture_GetResident(s->texture);
    if (!texture) {
        Console_PrintfDebug("surface_set_target failing as texture is NULL\n");
        return false;
    }
    if (t.count >= kSurfaceStackSize) {
        Error_Raise("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (stage != 0) {
        if (!changes) return true;
        t.stage[stage] = surface;
        return GR_D3D_SetRenderTarget(stage, texture, nullptr);
    }
    Save(t.entries[t.count]);
    ++t.count;
    if (!changes) return true;  // the entry balances a later reset
    if (!GR_D3D_PushTargets()) {
        Error_Raise("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (surface == AppSurface_Id() && depth == surface && AppSurfaceDirect_Active()) {
        GR_D3D_SetFrameTargets();  // the room goes straight to the frame
    } else if (!GR_D3D_SetRenderTarget(0, texture, depthTexture)) {
        Console_PrintfDebug("surface_set_target failing as SetRenderTarget failed %d\n", t.count);
        return false;
    }
    GR_D3D_SetViewport(0, 0, s->width, s->height);
    if (frameCamera) Draw_SetFrameCameraView(0, 0, float(s->width), float(s->height), 0);
    t.stage[0] = surface;
    t.depth = depth;
    GR_Matrix_MarkChanged();
    return true;
}
}  // namespace

bool GR_Surface_SetTargetExt(int32_t stage, int32_t surface, int32_t depth) {
    return SetTarget(stage, surface, depth, true);
}

bool SurfaceStack_SetTargetForView(int32_t surface) { return SetTarget(0, surface, -1, false); }

bool GR_Surface_SetTarget(int32_t surface, int32_t depth) { return GR_Surface_SetTargetExt(0, surface, depth); }

namespace {
// Within the GUI pass the last reset brings back the GUI's own view, not the saved one.
bool ResetTarget(bool viewToDevice) {
    SurfaceTargets& t = TargetsRecord();
    if (t.count == 0) {
        Error_Raise("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const SurfaceStackEntry& e = t.entries[t.count - 1];
    bool differ = e.depthTarget != t.depth;
    for (int i = 0; i < 4; ++i) differ = differ || e.targets[i] != t.stage[i];
    if (differ) {
        if (!GR_D3D_Device()) {
            Console_PrintfDebug("surface_reset_target failing as graphics not valid %d\n", t.count);
            return false;
        }
        VertexBuilder_Flush();
        if (!GR_D3D_PopTargets()) {
            Console_PrintfDebug("surface_reset_target failing as RestoreRenderTarget fails %d\n", t.count);
            return false;
        }
    }
    --t.count;
    for (int i = 0; i < 4; ++i) t.stage[i] = e.targets[i];
    t.depth = e.depthTarget;
    GR_SetSpriteCullOff(e.spriteCullOff);
    if (Draw_InGUIPass() && t.count == 0) {
        Draw_SetupGUIPass();
    } else if (differ) {
        RestoreView(e, viewToDevice);
    }
    if (differ) GR_Matrix_MarkChanged();
    return true;
}
}  // namespace

bool GR_Surface_ResetTarget() { return ResetTarget(true); }

bool SurfaceStack_ResetTargetForView() { return ResetTarget(false); }

int32_t GR_Surface_GetTarget() { return TargetsRecord().stage[0]; }
int32_t GR_Surface_GetDepthTarget() { return TargetsRecord().depth; }
int32_t GR_Surface_GetTargetExt(int32_t stage) { return stage >= 0 && stage < 4 ? TargetsRecord().stage[stage] : -1; }

bool SurfaceStack_IsCurrentTarget(int32_t id) {
    const SurfaceTargets& t = TargetsRecord();
    if (id >= 0 && t.depth == id) return true;
    for (int32_t s : t.stage)
        if (s == id) return true;
    return false;
}

bool GR_Surface_IsTarget(int32_t id) {
    if (SurfaceStack_IsCurrentTarget(id)) return true;
    const SurfaceTargets& t = TargetsRecord();
    for (int32_t n = 0; n < t.count; ++n) {
        if (t.entries[n].depthTarget == id) return true;
        for (int32_t s : t.entries[n].targets)
            if (s == id) return true;
    }
    return false;
}

int32_t SurfaceStack_Depth() { return TargetsRecord().count; }

void SurfaceStack_ForgetCamera(int32_t camera) {
    SurfaceTargets& t = TargetsRecord();
    for (int32_t n = 0; n < t.count; ++n)
        if (t.entries[n].camera == camera) t.entries[n].camera = -2;
}

int32_t SurfaceStack_SavedCamera(int32_t entry) {
    const SurfaceTargets& t = TargetsRecord();
    return entry >= 0 && entry < t.count ? t.entries[entry].camera : -1;
}
