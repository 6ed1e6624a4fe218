#include "runner/draw/view_setup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/draw_area_state.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/view.h"
#include "runner/shell/room.h"

namespace {

auto& ViewCache() { return DrawArea_State().viewCache; }

// The stamp advances once per presented frame.
int32_t FrameStamp() { return int32_t(GR_D3D_Display().presentCount); }

// Rectangles computed twice the same way may differ in the last bits; they still share an entry.
bool Near(double a, double b) { return std::fabs(a - b) <= 0.00001; }

CameraViewCacheEntry* Find(float x, float y, float w, float h, float angle) {
    for (CameraViewCacheEntry& e : ViewCache()) {
        if (e.stamp == -1) continue;
        const CCamera& c = *e.view;
        if (Near(h, c.viewHeight) && Near(w, c.viewWidth) && Near(x, c.viewX) && Near(y, c.viewY) &&
            Near(angle, c.angle))
            return &e;
    }
    return nullptr;
}

// The first free entry, else the one with the smallest stamp.
CameraViewCacheEntry& Victim() {
    CameraViewCacheEntry* oldest = &ViewCache()[0];
    for (CameraViewCacheEntry& e : ViewCache()) {
        if (e.stamp == -1) return e;
        if (e.stamp < oldest->stamp) oldest = &e;
    }
    return *oldest;
}

void SetPerspectiveView(float x, float y, float w, float h, float angle, CCamera* camera, bool apply) {
    Matrix view, projection;
    Camera_LookAtCentre(&view, x + w / 2, y + h / 2, -w, angle);
    Matrix_BuildPerspective(&projection, 1.0f, -(h / w), 1.0f, 32000.0f);
    camera->SetViewMat(view);
    camera->SetProjMat(projection);
    // The matrices are new: applying them must not rebuild them from the camera's old rectangle.
    camera->viewDirty = false;
    if (apply) camera->ApplyMatrices();
    GR_D3D_SetViewRect(x, y, w, h, angle);
}

}  // namespace

// Surfaces and views point cameras at the same few rectangles every frame, and building the
// matrices (with their inverses) costs more than a lookup, so 2D views are kept in the cache. A
// perspective camera keeps its projection and is never cached.
void Draw_SetCameraViewRect(float x, float y, float w, float h, float angle, CCamera* camera, bool apply) {
    if (!camera) return;
    camera->UpdateIs2D();
    if (!camera->Is2D()) {
        SetPerspectiveView(x, y, w, h, angle, camera, apply);
        return;
    }
    if (CameraViewCacheEntry* hit = Find(x, y, w, h, angle)) {
        hit->stamp = FrameStamp();
        camera->CopyViewFrom(*hit->view);
        // A camera whose rectangle moved since its matrices were built rebuilds them in the apply.
        if (apply || camera->viewDirty) camera->ApplyMatrices();
        return;
    }
    camera->viewX = x;
    camera->viewY = y;
    camera->viewWidth = w;
    camera->viewHeight = h;
    camera->angle = angle;
    camera->BuildOrthoMatrices(x + w / 2, y + h / 2);
    if (apply) camera->ApplyMatrices();
    CameraViewCacheEntry& entry = Victim();
    if (!entry.view) entry.view = std::make_unique<CCamera>();
    entry.view->CopyViewFrom(*camera);
    entry.stamp = FrameStamp();
}

CCamera* Draw_SetFrameCameraView(float x, float y, float w, float h, float angle) {
    CCamera* camera = CameraManager::GetCamera(CameraManager::FrameCameraId());
    if (!camera) camera = CameraManager::GetDefaultCamera();
    Draw_SetCameraViewRect(x, y, w, h, angle, camera);
    CCamera* previous = CameraManager::GetActiveCamera();
    CameraManager::SetActiveCamera(camera->id);
    return previous;
}

int32_t Draw_InitFrameCamera() {
    const int32_t id = CameraManager::CreateCamera()->id;
    CameraManager::SetFrameCameraId(id);
    return id;
}

void Draw_SetRoomCanvasSize() {
    const CRoom* room = Room_Current();
    if (!room) return;
    int width = room->width, height = room->height;
    if (room->viewsEnabled) {
        width = height = 8;
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            width = std::max(width, v.portX + v.portWidth);
            height = std::max(height, v.portY + v.portHeight);
        }
    }
    width = std::min(width, GR_D3D_MaxTextureSize());
    height = std::min(height, GR_D3D_MaxTextureSize());
    if (width != GR_D3D_Display().canvasWidth || height != GR_D3D_Display().canvasHeight)
        GR_D3D_SetCanvasSize(width, height);
}

void Draw_ClearCameraViewCache() {
    for (CameraViewCacheEntry& e : ViewCache()) e.stamp = -1;
}

int Draw_CameraViewCacheUsed() {
    int used = 0;
    for (const CameraViewCacheEntry& e : ViewCache()) used += e.stamp != -1;
    return used;
}

bool Draw_CameraViewCached(float x, float y, float w, float h, float angle) { return Find(x, y, w, h, angle) != nullptr; }
