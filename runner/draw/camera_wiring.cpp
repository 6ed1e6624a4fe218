/*
 * Adapts the camera table to the callbacks that the shell and the graphics device call. The
 * functions trade in camera ids, with -1 for no camera, and look the camera up on each call, so no
 * pointer is kept here in between. Both installs run during static initialisation.
 */
#include "runner/draw/camera_wiring.h"

#include "runner/draw/camera.h"
#include "runner/draw/camera_builtins.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/view_setup.h"
#include "runner/gfx/active_camera.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/room.h"

namespace {

// The shell's camera hooks: game data load and free, views made and copied at room start, rooms
// started and ended.
void GameDataLoad() {
    // Reset deletes every camera in the table, so it has to come before the frame camera is made.
    CameraManager::Reset();
    Draw_InitFrameCamera();
}

void GameDataFree() {
    CameraManager::Reset();
    // Reset leaves this id as it was, and slots are reused, so a kept id could later name another
    // camera.
    CameraManager::SetFrameCameraId(-1);
}

int32_t FromView(const RoomView& view) { return CameraManager::CreateCameraFromView(view)->id; }

int32_t Clone(int32_t camera) {
    const CCamera* copy = CameraManager::CloneCamera(camera);
    return copy ? copy->id : -1;
}

void StartRoom(CRoom*) {
    CameraManager::StartRoom();
    Draw_SetRoomCanvasSize();
}

// The cameras of a persistent room's views outlive it.
void EndRoom(CRoom* room) {
    for (const RoomView& view : room->views)
        if (CCamera* camera = view.camera != -1 ? CameraManager::GetCamera(view.camera) : nullptr)
            camera->persistent = room->persistent;
    // Must follow the loop: this call destroys room-owned cameras whose persistent flag is false.
    CameraManager::EndRoom();
}

bool ViewProjection(int32_t id, Matrix* out) {
    const CCamera* camera = CameraManager::GetCamera(id);
    // With no such camera, *out is left untouched.
    if (!camera) return false;
    *out = camera->GetViewProjMat();
    return true;
}

bool ActiveIsPerspective() {
    const CCamera* camera = CameraManager::GetActiveCamera();
    return camera && !camera->Is2D();
}

const CameraHooks kHooks = {GameDataLoad, FromView, Clone, StartRoom, EndRoom, ViewProjection, Camera_RegisterBuiltins,
                           GameDataFree};

[[maybe_unused]] const bool g_shellInstalled = CameraHooks_Install(kHooks);
[[maybe_unused]] const bool g_deviceInstalled = ActiveCamera_Install(ActiveIsPerspective);

}  // namespace

const CameraHooks& Camera_ShellHooks() { return kHooks; }
