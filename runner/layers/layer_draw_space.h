#pragma once
// Drawing a view-port-space layer: around its drawing the viewport and the active camera are saved,
// the viewport becomes the current view's port (scaled by the frame's view scale) and the camera
// looks at the port's pixels. Layers of other draw spaces are left alone.
#include <cstdint>

struct CRoomLayer;

// The camera operations these need. The cameras live above the layers; the drawing area installs
// them. Without them no camera is active and only the viewport changes.
struct LayerCameraOps {
    int32_t (*activeId)();          // -1 for none
    void (*setActive)(int32_t id);  // -1 or an unknown id: none
    // The active camera's begin script, then its matrices; nothing without one.
    void (*beginAndApply)();
    // The active camera looks at (0, 0, width, height), angle 0; nothing without one.
    void (*lookAtPort)(float width, float height);
};
// Returns true so that it can run from a static initialiser.
bool LayerDraw_InstallCameraOps(const LayerCameraOps& ops);

void CRoomLayer_BeginDraw(CRoomLayer* layer);
void CRoomLayer_EndDraw(CRoomLayer* layer);
