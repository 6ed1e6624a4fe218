/*
 * Brackets the drawing of a view-port-space layer. BeginDraw keeps the old viewport and camera id
 * in the layer record itself and EndDraw reads them back, so the two must run as a pair on the
 * same layer, with its draw space unchanged in between. Camera calls go through the installed
 * table, where an empty entry is skipped.
 */
#include "runner/layers/layer_draw_space.h"

#include "runner/gfx/d3d_display.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/texture_device.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/layer_state.h"
#include "runner/shell/room.h"

namespace {
const LayerCameraOps& CameraOps() { return Layer_State().installed.cameras; }

int32_t ActiveCamera() { return CameraOps().activeId ? CameraOps().activeId() : -1; }
void BeginAndApply() {
    if (CameraOps().beginAndApply) CameraOps().beginAndApply();
}
}  // namespace

bool LayerDraw_InstallCameraOps(const LayerCameraOps& ops) {
    Layer_State().installed.cameras = ops;
    return true;
}

void CRoomLayer::BeginDraw() {
    if (drawSpace != eLayerDrawSpace_ViewPort) return;
    GR_D3D_GetViewportRect(savedViewport);
    savedCamera = ActiveCamera();
    // The camera's begin script runs before the port is read, so a port change it makes takes
    // effect below.
    BeginAndApply();
    int view = Draw_CurrentView();
    if (view < 0 || view >= kRoomViewCount) view = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (const CRoom* room = Room_Current()) {
        const RoomView& v = room->views[view];
        float sx = 1, sy = 1;
        Draw_GetDisplayScale(&sx, &sy);
        // A portX of 100 at scale 1.5 gives 150; the cast drops any fraction.
        x = int32_t(float(v.portX) * sx);
        y = int32_t(float(v.portY) * sy);
        w = int32_t(float(v.portWidth) * sx);
        h = int32_t(float(v.portHeight) * sy);
    }
    GR_D3D_SetViewport(x, y, w, h);
    if (CameraOps().lookAtPort) CameraOps().lookAtPort(float(w), float(h));
}

void CRoomLayer::EndDraw() {
    if (drawSpace != eLayerDrawSpace_ViewPort) return;
    GR_D3D_SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    if (CameraOps().setActive) CameraOps().setActive(savedCamera);
    BeginAndApply();
}
