#include "runner/draw/camera_manager.h"

#include <vector>

#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/draw/camera.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/surface_stack.h"
#include "runner/shell/room.h"

namespace {

CameraTable& T() { return DrawArea_State().cameras; }

CCamera* InTable(int32_t id) {
    const int32_t slot = CameraManager::FindSlot(id);
    return slot < 0 ? nullptr : T().slots[size_t(slot)];
}

void DropScriptInstance() {
    CameraTable& t = T();
    if (!t.scriptInstance) return;
    // The collector frees it once nothing holds it.
    GC_RemoveRoot(t.scriptInstance);
    t.scriptInstance = nullptr;
}

}  // namespace

namespace CameraManager {

// The first free slot, so ids of destroyed cameras are taken again.
CCamera* CreateCamera() {
    CameraTable& t = T();
    size_t slot = 0;
    while (slot < t.slots.size() && t.slots[slot]) ++slot;
    if (slot == t.slots.size()) t.slots.resize(t.slots.size() * 2, nullptr);
    auto* camera = new CCamera();
    t.slots[slot] = camera;
    camera->id = int32_t(slot);
    t.cachedSlot = int32_t(slot);
    return camera;
}

// Saved games put cameras back at their own ids; a camera already there gives way.
void PlaceCamera(CCamera* camera, int32_t slot) {
    CameraTable& t = T();
    if (slot == -1) {
        size_t free = 0;
        while (free < t.slots.size() && t.slots[free]) ++free;
        if (free == t.slots.size()) t.slots.resize(t.slots.size() * 2, nullptr);
        slot = int32_t(free);
    }
    if (slot < 0 || !camera) return;
    if (size_t(slot) >= t.slots.size()) {
        size_t grown = t.slots.size() * 2;
        if (grown <= size_t(slot)) grown = size_t(slot) + 16;
        t.slots.resize(grown, nullptr);
    }
    if (CCamera* old = t.slots[size_t(slot)]; old && old != camera) DestroyCamera(old->id);
    t.slots[size_t(slot)] = camera;
    camera->id = slot;
}

int32_t FindSlot(int32_t id) {
    CameraTable& t = T();
    if (id == -1) return -1;
    if (t.cachedSlot >= 0 && size_t(t.cachedSlot) < t.slots.size()) {
        const CCamera* cached = t.slots[size_t(t.cachedSlot)];
        if (cached && cached->id == id) return t.cachedSlot;
    }
    for (size_t slot = 0; slot < t.slots.size(); ++slot)
        if (t.slots[slot] && t.slots[slot]->id == id) {
            t.cachedSlot = int32_t(slot);
            return t.cachedSlot;
        }
    return -1;
}

// The view cameras are tried before the table's walk: the frame asks for them several times a view.
CCamera* GetCamera(int32_t id) {
    CameraTable& t = T();
    if (t.cachedSlot >= 0 && size_t(t.cachedSlot) < t.slots.size()) {
        CCamera* cached = t.slots[size_t(t.cachedSlot)];
        if (cached && cached->id == id) return cached;
    }
    for (CCamera* camera : t.viewCameras)
        if (camera && camera->id == id) return camera;
    if (id == -1) return nullptr;
    return InTable(id);
}

CCamera* GetActiveCamera() { return T().active; }
void SetActiveCamera(int32_t id) { T().active = GetCamera(id); }

CCamera* GetDefaultCamera() {
    CameraTable& t = T();
    if (!t.defaultCamera) t.defaultCamera = CreateCamera();
    return t.defaultCamera;
}

void DestroyCamera(int32_t id) {
    CameraTable& t = T();
    const int32_t slot = FindSlot(id);
    if (slot < 0) return;
    CCamera* camera = t.slots[size_t(slot)];
    if (t.active == camera) t.active = nullptr;
    if (t.defaultCamera == camera) t.defaultCamera = nullptr;
    // Outside a room the view-camera entries are not rebuilt below: none may keep the camera.
    for (CCamera*& entry : t.viewCameras)
        if (entry == camera) entry = nullptr;
    SurfaceStack_ForgetCamera(id);
    delete camera;
    t.slots[size_t(slot)] = nullptr;
    if (t.cachedSlot == slot) t.cachedSlot = -1;
    RefreshViewCameras();
}

void RefreshViewCameras() {
    CameraTable& t = T();
    const CRoom* room = Room_Current();
    if (!room) return;
    t.viewCameras[0] = InTable(t.frameCameraId);
    for (int view = 0; view < kRoomViewCount; ++view) t.viewCameras[1 + view] = InTable(room->views[view].camera);
}

CCamera* CreateCameraFromView(const RoomView& view) {
    CCamera* camera = CreateCamera();
    camera->viewX = view.viewX;
    camera->viewY = view.viewY;
    camera->viewWidth = view.viewWidth;
    camera->viewHeight = view.viewHeight;
    camera->speedX = float(view.speedH);
    camera->speedY = float(view.speedV);
    camera->borderX = float(view.borderH);
    camera->borderY = float(view.borderV);
    camera->target = view.followObject;
    camera->angle = 0;
    camera->BuildOrthoMatrices(camera->viewX + camera->viewWidth * 0.5f, camera->viewY + camera->viewHeight * 0.5f);
    return camera;
}

// A room's copy of a view camera: everything but the id, owned by the room from now on.
CCamera* CloneCamera(int32_t id) {
    CCamera* source = GetCamera(id);
    if (!source) return nullptr;
    CCamera* copy = CreateCamera();
    copy->viewX = source->viewX;
    copy->viewY = source->viewY;
    copy->viewWidth = source->viewWidth;
    copy->viewHeight = source->viewHeight;
    copy->speedX = source->speedX;
    copy->speedY = source->speedY;
    copy->borderX = source->borderX;
    copy->borderY = source->borderY;
    copy->angle = source->angle;
    copy->target = source->target;
    copy->SetBeginScript(&source->BeginScript());
    copy->SetEndScript(&source->EndScript());
    copy->SetUpdateScript(&source->UpdateScript());
    copy->SetViewMat(source->view);
    copy->SetProjMat(source->projection);
    copy->roomOwned = true;
    copy->persistent = source->persistent;
    return copy;
}

void StartRoom() {
    CameraTable& t = T();
    if (!t.scriptInstance) {
        t.scriptInstance = new CInstance(0, 0, 0, Object_InternalIndex(), false);
        // Never in its object's instance list, and the collector may free it after the object
        // table is gone: it holds no object.
        t.scriptInstance->object = nullptr;
        GC_AddRoot(t.scriptInstance);
    }
    RefreshViewCameras();
}

// The slots are copied first: destroying a camera empties its slot during the walk.
void EndRoom() {
    CameraTable& t = T();
    DropScriptInstance();
    for (CCamera* camera : std::vector<CCamera*>(t.slots))
        if (camera && camera->roomOwned && !camera->persistent) DestroyCamera(camera->id);
    for (CCamera*& entry : t.viewCameras) entry = nullptr;
}

void Reset() {
    CameraTable& t = T();
    for (CCamera*& camera : t.slots) {
        delete camera;
        camera = nullptr;
    }
    for (CCamera*& entry : t.viewCameras) entry = nullptr;
    t.active = nullptr;
    t.defaultCamera = nullptr;
    DropScriptInstance();
    t.cachedSlot = -1;
}

int32_t Capacity() { return int32_t(T().slots.size()); }
CInstance* ScriptInstance() { return T().scriptInstance; }
int32_t FrameCameraId() { return T().frameCameraId; }
void SetFrameCameraId(int32_t id) { T().frameCameraId = id; }

}  // namespace CameraManager
