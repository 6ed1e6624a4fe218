#pragma once
// Drawing a view-port-space layer (CRoomLayer::BeginDraw and EndDraw): around its drawing the
// viewport and the active camera are saved, the viewport becomes the current view's port (scaled by
// the frame's view scale) and the port's pixels are drawn through matrices of their own, so the
// camera itself is left as it was. Layers of other draw spaces are left alone.
#include <cstdint>

// The camera operations these need. The cameras live above the layers; the drawing area installs
// them. Without them no camera is active and only the viewport changes.
struct LayerCameraOps {
    int32_t (*activeId)();          // -1 for none
    void (*setActive)(int32_t id);  // -1 or an unknown id: none
    // The active camera's begin script, then its matrices; nothing without one.
    void (*beginAndApply)();
    // Matrices looking at (0, 0, width, height), angle 0, applied without changing the active
    // camera; nothing without one.
    void (*lookAtPort)(float width, float height);
};
// Returns true so that it can run from a static initialiser.
bool LayerDraw_InstallCameraOps(const LayerCameraOps& ops);
