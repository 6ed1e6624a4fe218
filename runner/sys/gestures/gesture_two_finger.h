#pragma once
// The two-finger recognisers: a pinch follows the distance between two touches, a rotate the angle
// of the line between them. Both end when either touch is lifted.
#include "runner/sys/gestures/gesture.h"

class TouchRecord;

// What a kind's event maps call the fixed centre and its two values, and the values' unit.
struct TwoFingerMapKeys {
    const char* centre;    // prefix of the centre's keys ("midpoint", "pivot")
    const char* relative;  // the change since the last event
    const char* absolute;  // the change since the start
    double unit;           // times the values: 1 for scales, degrees per radian for angles
};

class CTwoFingerGesture : public CGesture {
public:
    CTwoFingerGesture(GestureKind kind, const TwoFingerMapKeys& keys, int32_t touch1, int32_t touch2)
        : CGesture(kind), touch1(touch1), touch2(touch2), keys(keys) {}
    bool UsesDevice(int device) const override;
    bool UsesTouch(int32_t touchId) const override { return touchId == touch1 || touchId == touch2; }
    int GetFingerCount() const override { return 2; }

    const int32_t touch1, touch2;  // touch record ids

protected:
    // Either touch's record is missing or released.
    bool TouchGone() const;
    // Both touches have a sample and at least one moved since its previous sample.
    bool TouchMoved() const;
    // Fixes the midpoint and the view at it, and collects the instances under it for the events
    // (the first list fresh, the others added without duplicates).
    void Begin(std::initializer_list<int> kinds);
    // The touches' entries, the centre's and the two values (times the unit), queued as `kind`.
    void Raise(int kind, double relative, double absolute);

    float midX = 0, midY = 0;  // window pixels, fixed at the start: the centre does not follow the fingers
    int32_t view = -1;         // the view at the centre; -1: none

private:
    const TwoFingerMapKeys& keys;  // one of two constants
};

class CGesturePinch : public CTwoFingerGesture {
public:
    CGesturePinch(int32_t touch1, int32_t touch2);
    void Process(int64_t now) override;

private:
    float startDistance = 0, lastDistance = 0;  // inches between the fingers, at the start and last event
};

class CGestureRotate : public CTwoFingerGesture {
public:
    CGestureRotate(int32_t touch1, int32_t touch2);
    void Process(int64_t now) override;

private:
    float startAngle = 0, lastAngle = 0, accumulated = 0;  // radians
};

// The angle of the line from a to b (inches): 0 along +y, growing towards +x, in 0..2π; false when
// the points coincide.
bool Gesture_PairAngle(float ax, float ay, float bx, float by, float* angle);
// An angle difference brought into -π..π.
float Gesture_WrapAngle(float difference);
// Starts pinches and rotates of pairs of live touches (each recogniser first runs next update).
void Gesture_DetectPinch(int64_t now);
void Gesture_DetectRotate(int64_t now);
