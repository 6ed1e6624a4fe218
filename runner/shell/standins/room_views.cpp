/*
 * Keeps the room, view, display and camera values that callers set, for the window-to-room
 * conversion to read back. Cameras are the exception to plain storage: each is turned into one
 * view-projection matrix when set, and only that matrix is kept. Views should be set after the
 * room is, since declaring that no room exists resets them.
 */
#include "runner/shell/standins/room_views.h"

#include <map>

#include "runner/shell/graphics_view.h"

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
RoomViewFacts RoomViews_GetView(int view) { return view >= 0 && view < 8 ? g_views[view] : RoomViewFacts{}; }
void RoomViews_SetRoom(bool exists, int width, int height) {
    g_hasRoom = exists;
    g_roomWidth = width;
    g_roomHeight = height;
    // A change to another existing room keeps the old view facts until RoomViews_SetView replaces
    // them.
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
    // An unknown camera leaves the output matrix untouched, so callers must test the result.
    if (it == g_cameras.end()) return false;
    *out = it->second;
    return true;
}

void Camera_Set2D(int camera, float x, float y, float width, float height, float angle) {
    Matrix view, projection, vp;
    Graphics_BuildViewArea(x, y, width, height, angle, 1.0f, &view, &projection);
    // View comes before projection; swapping them would give a different matrix.
    Matrix_Multiply(&vp, view, projection);
    g_cameras[camera] = vp;
}

void Camera_ClearAll() { g_cameras.clear(); }
