#pragma once
// The gesture thresholds the recognisers read and the gesture_* built-ins set. Distances in inches,
// times in microseconds, angles in degrees. Main thread only.
#include <cstdint>

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;  // inches per second
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    float pinchOppositeAngle = 45.0f;  // no built-in sets it
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCounting = true;
};

GestureSettings& Gesture_Settings();

// Length in inches of a window-pixel vector, through the display's dots per inch.
float Gesture_DistanceInches(float dx, float dy);
// The display's dots per inch, read once per update (96 where the display reports none).
void Gesture_ReadDpi();
float Gesture_DpiX();
float Gesture_DpiY();
