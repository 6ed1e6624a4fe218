/*
 * Turns one window point into both its room and its GUI position.
 */
#include "runner/sys/gestures/gesture_coords.h"

#include "runner/shell/window_to_room.h"
#include "runner/sys/gui_settings.h"

GesturePoint Gesture_Convert(int view, int x, int y) {
    int rx = 0, ry = 0;
    // A view that fails to convert the point falls back to the same path as no view.
    if (view < 0 || !Window_ViewToRoom(view, x, y, &rx, &ry)) Window_ToRoom(x, y, &rx, &ry);
    float gx = 0, gy = 0;
    Window_ToGUI(x, y, &gx, &gy);
    return {double(rx), double(ry), double(gx), double(gy)};
}
