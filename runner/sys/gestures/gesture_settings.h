#pragma once
// The gesture thresholds the recognisers read and the gesture_* built-ins set. Distances in inches,
// times in microseconds, angles in degrees. Main thread only.
#include <cstdint>

struct GestureSettings {
    int64_t dragTime = 160000;         // a touch held this long becomes a drag
    float dragDistance = 0.1f;         // ... or one moved this far within one frame
    float flickSpeed = 2.0f;  // inches per second: a drag released faster also flicks
    int64_t doubleTapTime = 100000;    // the wait after a tap for the next touch
    float doubleTapDistance = 0.1f;    // how near the first tap the next touch must land
    float pinchDistance = 0.1f;        // either finger's travel before a pair is looked at as a pinch
    // How far from the line between the fingers a finger's movement may point, towards the other
    // finger or away from it, and still count as pinching.
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    float pinchOppositeAngle = 45.0f;  // no built-in sets it
    int64_t rotateTime = 160000;       // the window of history a rotation is summed over
    float rotateAngle = 5.0f;          // the turn within that window that starts a rotate
    // On: a tap reports at once and each further tap within the time raises the count. Off: a tap
    // waits out the double-tap time and is either a tap or a double tap, never both.
    bool tapCounting = true;
};

GestureSettings& Gesture_Settings();

// Length in inches of a window-pixel vector, through the display's dots per inch.
float Gesture_DistanceInches(float dx, float dy);
// The display's dots per inch, read once per update (96 where the display reports none).
void Gesture_ReadDpi();
float Gesture_DpiX();
float Gesture_DpiY();
