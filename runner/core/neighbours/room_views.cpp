/*
 * Keeps the room size, eight view records, display scale and one view-projection matrix per
 * camera, all as set by callers. Setters overwrite the shared state and getters return copies. A
 * camera has no matrix until Camera_Set2D stores one under its number.
 */
#include "runner/core/neighbours/room_views.h"

#include <cmath>
#include <map>

namespace {
bool g_hasRoom = false;
int g_roomWidth = 0, g_roomHeight = 0;
RoomViewFacts g_views[8];
bool g_keepAspect = true, g_appSurface = true;
float g_scaleX = 1.0f, g_scaleY = 1.0f;
std::map<int, Matrix> g_cameras;
}  // namespace

bool RoomViews_HasRoom() { return g_hasRoom; }
void RoomViews_GetRoomSize(int* width, int* height) {
    *width = g_roomWidth;
    *height = g_roomHeight;
}
// An index outside 0 to 7 reads as a default record, and RoomViews_SetView ignores it.
RoomViewFacts RoomViews_GetView(int view) { return view >= 0 && view < 8 ? g_views[view] : RoomViewFacts{}; }
void RoomViews_SetRoom(bool exists, int width, int height) {
    g_hasRoom = exists;
    g_roomWidth = width;
    g_roomHeight = height;
    // Removing the room also resets its views, so none carry over to the next one.
    if (!exists)
        for (RoomViewFacts& v : g_views) v = RoomViewFacts{};
}
void RoomViews_SetView(int view, const RoomViewFacts& facts) {
    if (view >= 0 && view < 8) g_views[view] = facts;
}

bool Draw_KeepAspect() { return g_keepAspect; }
bool Draw_AppSurfaceEnabled() { return g_appSurface; }
void Draw_GetDisplayScale(float* x, float* y) {
    *x = g_scaleX;
    *y = g_scaleY;
}
void Draw_SetAppSurfaceLayout(bool keepAspect, bool appSurfaceEnabled, float scaleX, float scaleY) {
    g_keepAspect = keepAspect;
    g_appSurface = appSurfaceEnabled;
    g_scaleX = scaleX;
    g_scaleY = scaleY;
}

bool Camera_GetViewProjection(int camera, Matrix* out) {
    auto it = g_cameras.find(camera);
    // On failure out is left untouched, so test the result before using the matrix.
    if (it == g_cameras.end()) return false;
    *out = it->second;
    return true;
}

void Camera_Set2D(int camera, float x, float y, float width, float height, float angle) {
    const float a = -angle * kDegToRad;
    // The eye sits over the middle of the view: x 100 with width 640 gives 420.
    const float eye[3] = {x + width / 2, y + height / 2, -16000.0f};
    const float target[3] = {eye[0], eye[1], 0.0f};
    // The angle turns only the up vector; at angle 0 it is (0, 1, 0).
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    Matrix view, projection, vp;
    Matrix_BuildLookAt(&view, eye, target, up);
    Matrix_BuildOrtho(&projection, width, height, 1.0f, 32000.0f);
    Matrix_Multiply(&vp, view, projection);
    g_cameras[camera] = vp;
}

void Camera_ClearAll() { g_cameras.clear(); }
