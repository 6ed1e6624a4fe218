#pragma once
// Window positions to room positions (and back) through the view ports that the room drawing
// registers each frame, with the application surface's letterbox margins.
#include <cstdint>

constexpr int kViewPortCount = 32;

// A view's port as drawn this frame: the view area in the room, the port in the application
// surface and the camera that shows it.
void Window_RegisterViewPort(int view, float viewX, float viewY, float viewWidth, float viewHeight, float portX,
                             float portY, float portWidth, float portHeight, int camera);
void Window_UnregisterViewPort(int view);
// Pre-init: keep-aspect and application-surface drawing on, every port inactive.
void Window_ResetViewPorts();
int Window_ActiveViewPortCount();

// Room position of a window point through one view; false (outputs untouched) for a view outside
// 0..31, an inactive one, a zero-size port, an unknown camera or a window with no drawable area.
bool Window_ViewToRoom(int view, int x, int y, int* roomX, int* roomY);
// Through the on-screen view under the point (views 7 down to 0), else the last one tried; without
// views by the room's size; without a room the window position minus the letterbox margins.
void Window_ToRoom(int x, int y, int* roomX, int* roomY);
// The first on-screen view (7 down to 0) whose port holds the point, or -1.
int Window_GetViewAt(int x, int y);
void Window_RoomToWindow(int view, int x, int y, int* windowX, int* windowY);
// Mouse device 0..9 in room coordinates (0 for other devices).
int Window_MouseRoomX(int device);
int Window_MouseRoomY(int device);
int Window_ViewMouseGetX(int view);
int Window_ViewMouseGetY(int view);
// The application surface's rectangle in the window (the margins truncated).
void Window_GetAppSurfaceRect(int* left, int* top, int* right, int* bottom);

// Where a surface of surfaceWidth x surfaceHeight shows in a width x height area: the whole area,
// or with keep-aspect the surface's proportions centred with equal margins (not rounded). The one
// letterbox of the window: the picture and the pointer positions both come from it.
struct Letterbox {
    double left, top, width, height;  // in the area's pixels, fractions kept
};
Letterbox Window_Letterbox(double surfaceWidth, double surfaceHeight, double width, double height, bool keepAspect);
