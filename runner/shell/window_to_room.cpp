/*
 * Converts window points to room positions, and room points back to port coordinates, using the
 * view ports registered in the shell state. CurrentLayout gathers sizes, margins and display scale
 * afresh for a conversion; Scaled turns the window point into application-surface pixels;
 * ViewToRoom takes those through the port and the inverted view-projection. The mouse getters feed
 * device positions into the same path. A view converts only while its port is registered, so
 * registration has to come before the lookups.
 */
#include "runner/shell/window_to_room.h"

#include <cmath>

#include "runner/gfx/matrix.h"
#include "runner/gfx/frame_facts.h"
#include "runner/input/input.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/room.h"
#include "runner/shell/window.h"
#include "runner/shell/shell_state.h"

namespace {

// One snapshot of the sizes, margins and scale, so every step of a conversion works from the same
// numbers. Usable() must hold before Scaled is called, because Scaled divides by the inner size
// and by the scale.
struct Layout {
    double windowWidth, windowHeight, baseWidth, baseHeight;
    double offsetX = 0, offsetY = 0;
    float scaleX = 1, scaleY = 1;
    // The drawable width and height between the margins; 0 for a minimised window.
    double InnerWidth() const { return windowWidth - 2 * offsetX; }
    double InnerHeight() const { return windowHeight - 2 * offsetY; }
    bool Usable() const {
        return InnerWidth() > 0 && InnerHeight() > 0 && baseWidth > 0 && baseHeight > 0 && scaleX != 0 &&
               scaleY != 0;
    }
};

Layout CurrentLayout() {
    Layout l{static_cast<double>(Window_ClientWidth()), static_cast<double>(Window_ClientHeight()),
             static_cast<double>(Window_BaseWidth()), static_cast<double>(Window_BaseHeight())};
    Draw_GetDisplayScale(&l.scaleX, &l.scaleY);
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    // The surface's own size replaces the window's base size when it is known, so the letterbox
    // follows the picture's real proportions.
    if (Draw_GetAppSurfaceFactSize(&surfaceWidth, &surfaceHeight)) l.baseWidth = surfaceWidth, l.baseHeight = surfaceHeight;
    // With zero height the margins stay 0, and InnerHeight() is then 0, which makes the layout
    // unusable.
    if (l.windowHeight > 0) {
        // Margins exist only when keep-aspect and surface drawing are both on. A 320x240 surface
        // in a 1280x720 window gives left 160, top 0 and an inner size of 960x720.
        const Letterbox box = Window_Letterbox(l.baseWidth, l.baseHeight, l.windowWidth, l.windowHeight,
                                               Draw_KeepAspect() && Draw_AppSurfaceEnabled());
        l.offsetX = box.left;
        l.offsetY = box.top;
    }
    return l;
}

// The window point in application-surface pixels.
void Scaled(const Layout& l, int x, int y, double* sx, double* sy) {
    *sx = (x - l.offsetX) * l.baseWidth / l.InnerWidth() / l.scaleX;
    *sy = (y - l.offsetY) * l.baseHeight / l.InnerHeight() / l.scaleY;
}

// Asks only about the port, not the room. Zero sizes are refused because ViewToRoom divides by
// them.
bool PortUsable(int view) {
    if (view < 0 || view >= kViewPortCount) return false;
    const ViewPort& p = Shell_State().window.ports[view];
    return p.active && p.portWidth != 0 && p.portHeight != 0;
}

// A view the current room shows on screen (not into a surface) with a port drawn this frame.
bool Candidate(int view) {
    const CRoom* room = Room_Current();
    if (!room || !room->viewsEnabled || view < 0 || view >= kRoomViewCount) return false;
    const RoomView& v = room->views[view];
    return v.visible && v.surface == -1 && Shell_State().window.ports[view].active;
}

bool ViewProjection(int camera, Matrix* out) { return CameraHooks_Get().viewProjection(camera, out); }

// The right and bottom edges are excluded, so of two ports side by side at 0..160 and 160..320, x
// = 160 belongs to the second alone.
bool PortHolds(const ViewPort& p, double sx, double sy) {
    return sx >= p.portX && sx < p.portX + p.portWidth && sy >= p.portY && sy < p.portY + p.portHeight;
}

// Multiplies the row vector (x, y, 0, 1) by the matrix. With z at 0 the third row drops out;
// out[3] is the w that callers divide by.
void Transform(const Matrix& m, double x, double y, double out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = x * m.m[c] + y * m.m[4 + c] + m.m[12 + c];
}
}  // namespace

void Window_RegisterViewPort(int view, float viewX, float viewY, float viewWidth, float viewHeight, float portX,
                             float portY, float portWidth, float portHeight, int camera) {
    if (view < 0 || view >= kViewPortCount) return;
    ViewPort& p = Shell_State().window.ports[view];
    // Must run before the port is overwritten: only a change from inactive to active counts, so
    // registering a view again replaces its port without raising the count.
    if (!p.active) ++Shell_State().window.activeCount;
    p = {true, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, camera};
}

// An inactive port returns early, which keeps activeCount equal to the number of active ports when
// a view is unregistered twice.
void Window_UnregisterViewPort(int view) {
    if (view < 0 || view >= kViewPortCount || !Shell_State().window.ports[view].active) return;
    Shell_State().window.ports[view].active = false;
    --Shell_State().window.activeCount;
}

void Window_ResetViewPorts() {
    Draw_SetAppSurfaceLayout(AppSurfaceLayout{});
    for (ViewPort& p : Shell_State().window.ports) p = ViewPort{};
    Shell_State().window.activeCount = 0;
}

int Window_ActiveViewPortCount() { return Shell_State().window.activeCount; }

namespace {
// Window_ViewToRoom with the layout already taken (it must be usable).
bool ViewToRoom(const Layout& l, int view, int x, int y, int* roomX, int* roomY) {
    if (!PortUsable(view)) return false;
    const ViewPort& p = Shell_State().window.ports[view];
    Matrix vp;
    // The matrix is inverted in place, so from here vp leads from projected coordinates back to
    // the room. Failing before any write leaves the outputs as the caller set them.
    if (!ViewProjection(p.camera, &vp) || !Matrix_Invert(&vp)) return false;
    double sx, sy;
    Scaled(l, x, y, &sx, &sy);
    // Maps the port to -1..1: in a port at 0 with width 320, sx = 80 becomes 80 / 320 * 2 - 1 =
    // -0.5.
    const double nx = (sx - p.portX) / p.portWidth * 2 - 1;
    const double ny = (sy - p.portY) / p.portHeight * 2 - 1;
    double r[4];
    Transform(vp, nx, ny, r);
    // The perspective divide; w = 1 would change nothing and w = 0 cannot be divided by.
    if (r[3] != 0 && r[3] != 1) r[0] /= r[3], r[1] /= r[3];
    *roomX = static_cast<int>(r[0] + 0.5);
    *roomY = static_cast<int>(r[1] + 0.5);
    return true;
}
}  // namespace

bool Window_ViewToRoom(int view, int x, int y, int* roomX, int* roomY) {
    // ViewToRoom repeats this test because Window_ToRoom reaches it after Candidate, which does
    // not look at the port's size.
    if (!PortUsable(view)) return false;
    const Layout l = CurrentLayout();
    return l.Usable() && ViewToRoom(l, view, x, y, roomX, roomY);
}

void Window_ToRoom(int x, int y, int* roomX, int* roomY) {
    const Layout l = CurrentLayout();
    if (!Room_Current()) {
        *roomX = static_cast<int>(x - l.offsetX);
        *roomY = static_cast<int>(y - l.offsetY);
        return;
    }
    bool any = false;
    if (l.Usable()) {
        double sx, sy;
        // In the 1280x720 example with scale 1, the window point (640, 360) becomes ((640 - 160) *
        // 320 / 960, 360 * 240 / 720) = (160, 120).
        Scaled(l, x, y, &sx, &sy);
        for (int view = 7; view >= 0; --view) {
            if (!Candidate(view)) continue;
            any = true;
            // Writes the result before the port is tested, so a point outside all ports keeps the
            // position from the last view that converted. A failed conversion leaves the earlier
            // values.
            ViewToRoom(l, view, x, y, roomX, roomY);
            if (PortHolds(Shell_State().window.ports[view], sx, sy)) return;
        }
    }
    // One candidate view is enough to rule out the room-size mapping below, even when no port held
    // the point.
    if (any) return;
    const int roomWidth = Room_Current()->width, roomHeight = Room_Current()->height;
    // A minimised window has no drawable area: the position stays at the origin.
    *roomX = l.InnerWidth() > 0 ? static_cast<int>((x - l.offsetX) * roomWidth / l.InnerWidth()) : 0;
    *roomY = l.InnerHeight() > 0 ? static_cast<int>((y - l.offsetY) * roomHeight / l.InnerHeight()) : 0;
}

int Window_GetViewAt(int x, int y) {
    const Layout l = CurrentLayout();
    if (!Room_Current() || !l.Usable()) return -1;
    double sx, sy;
    Scaled(l, x, y, &sx, &sy);
    // Goes in the same order as Window_ToRoom, so where ports overlap both choose the higher view
    // number.
    for (int view = 7; view >= 0; --view)
        if (Candidate(view) && PortHolds(Shell_State().window.ports[view], sx, sy)) return view;
    return -1;
}

// The outputs start as the input position, which is what remains when the view, its camera or the
// projection gives no answer. Otherwise -1..1 is mapped onto the port: -0.5 in a port at 0 with
// width 320 gives 80, undoing the step in ViewToRoom.
void Window_RoomToWindow(int view, int x, int y, int* windowX, int* windowY) {
    *windowX = x;
    *windowY = y;
    Matrix vp;
    if (!PortUsable(view) || !ViewProjection(Shell_State().window.ports[view].camera, &vp)) return;
    const ViewPort& p = Shell_State().window.ports[view];
    double r[4];
    Transform(vp, x, y, r);
    if (r[3] == 0) return;
    *windowX = static_cast<int>((r[0] / r[3] * 0.5 + 0.5) * p.portWidth + p.portX);
    *windowY = static_cast<int>((r[1] / r[3] * 0.5 + 0.5) * p.portHeight + p.portY);
}

namespace {
void MouseRoom(int device, int* roomX, int* roomY) {
    *roomX = *roomY = 0;
    if (!IO_ValidDevice(device)) return;
    const int x = IO_DeviceMouseX(device), y = IO_DeviceMouseY(device);
    // Without a room the raw window position is returned, so the margin subtraction in
    // Window_ToRoom does not apply to the mouse.
    if (!Room_Current()) {
        *roomX = x;
        *roomY = y;
        return;
    }
    Window_ToRoom(x, y, roomX, roomY);
}

// Reads device 0 only. The zeros are set first because Window_ViewToRoom leaves its outputs alone
// on failure.
void ViewMouse(int view, int* roomX, int* roomY) {
    const int x = IO_DeviceMouseX(0), y = IO_DeviceMouseY(0);
    *roomX = *roomY = 0;
    Window_ViewToRoom(view, x, y, roomX, roomY);
}
}  // namespace

int Window_MouseRoomX(int device) {
    int x, y;
    MouseRoom(device, &x, &y);
    return x;
}
int Window_MouseRoomY(int device) {
    int x, y;
    MouseRoom(device, &x, &y);
    return y;
}
int Window_ViewMouseGetX(int view) {
    int x, y;
    ViewMouse(view, &x, &y);
    return x;
}
int Window_ViewMouseGetY(int view) {
    int x, y;
    ViewMouse(view, &x, &y);
    return y;
}

// Both edges are truncated separately: 320x240 in 1365x768 has margins of 170.5, giving left 170
// and right 1194.
void Window_GetAppSurfaceRect(int* left, int* top, int* right, int* bottom) {
    const Layout l = CurrentLayout();
    *left = static_cast<int>(l.offsetX);
    *top = static_cast<int>(l.offsetY);
    *right = static_cast<int>(l.offsetX + l.InnerWidth());
    *bottom = static_cast<int>(l.offsetY + l.InnerHeight());
}

Letterbox Window_Letterbox(double surfaceWidth, double surfaceHeight, double width, double height, bool keepAspect) {
    // A surface without a positive size has no proportions to keep, and the ratio below would
    // divide by zero.
    if (!keepAspect || surfaceWidth <= 0 || surfaceHeight <= 0) return {0, 0, width, height};
    const double ratio = surfaceWidth / surfaceHeight;
    // The area is too tall, so the width decides: 320x240 in 600x800 gives a height of 450 and a
    // top margin of 175.
    if (height > width / ratio) {
        const double h = surfaceHeight / surfaceWidth * width;
        return {0, (height - h) / 2, width, h};
    }
    // The area is too wide, so the height decides and the margins go left and right.
    if (width / ratio > height) return {(width - ratio * height) / 2, 0, ratio * height, height};
    return {0, 0, width, height};
}
