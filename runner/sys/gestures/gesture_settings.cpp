#include "runner/sys/gestures/gesture_settings.h"

#include <cmath>

#include "runner/sys/display_dpi.h"

namespace {
GestureSettings g_settings;
float g_dpiX = 96.0f, g_dpiY = 96.0f;
}  // namespace

GestureSettings& Gesture_Settings() { return g_settings; }

void Gesture_ReadDpi() {
    g_dpiX = Display_GetDpiX();
    g_dpiY = Display_GetDpiY();
}
float Gesture_DpiX() { return g_dpiX; }
float Gesture_DpiY() { return g_dpiY; }

float Gesture_DistanceInches(float dx, float dy) {
    const float x = dx / g_dpiX, y = dy / g_dpiY;
    return std::sqrt(x * x + y * y);
}
