#pragma once
// A window point in the coordinates gesture event maps carry.
struct GesturePoint {
    double roomX, roomY, guiX, guiY;  // room coordinates through the view, and GUI-layer coordinates
};

// Room coordinates through the view, or (view -1) through the on-screen view under the point.
GesturePoint Gesture_Convert(int view, int x, int y);
