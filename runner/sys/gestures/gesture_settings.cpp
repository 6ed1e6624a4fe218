/*
 * Keeps the thresholds and the display scale in the shared gesture state and measures pixel
 * distances in inches.
 */
#include "runner/sys/gestures/gesture_settings.h"

#include <cmath>

#include "runner/sys/display_dpi.h"
#include "runner/sys/gestures/gesture_state.h"

GestureSettings& Gesture_Settings() { return Gesture_State().settings; }

void Gesture_ReadDpi() {
    GestureState& st = Gesture_State();
    st.dpiX = Display_GetDpiX();
    st.dpiY = Display_GetDpiY();
}
float Gesture_DpiX() { return Gesture_State().dpiX; }
float Gesture_DpiY() { return Gesture_State().dpiY; }

float Gesture_DistanceInches(float dx, float dy) {
    const GestureState& st = Gesture_State();
    // Each axis has its own density; at 96, 48 pixels across is 0.5 inch. Gesture_ReadDpi must
    // have run first.
    const float x = dx / st.dpiX, y = dy / st.dpiY;
    return std::sqrt(x * x + y * y);
}
