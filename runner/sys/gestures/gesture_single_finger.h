#pragma once
// The one-finger recognisers: every new touch starts as Unknown, which becomes a Tap (lifted early)
// or a Drag (held long or moved); a Tap waits for a second touch, which makes a DoubleTap.
#include "runner/sys/gestures/gesture.h"

struct GesturePixel {
    int32_t x = 0, y = 0;  // window pixels
    bool operator==(const GesturePixel&) const = default;
};

class CSingleFingerGesture : public CGesture {
public:
    CSingleFingerGesture(GestureKind kind, int device, GesturePixel current, GesturePixel start);
    bool UsesDevice(int d) const override { return d == device; }
    bool UsesTouch(int32_t) const override { return false; }
    int GetFingerCount() const override { return 1; }

protected:
    // While the device is down: previous = current, current = the device's position; the view is
    // found at the first position inside one.
    void UpdatePosition();
    int32_t MakeEventMap(GesturePixel p, GesturePixel q) const;
    void Raise(int kind, GesturePixel p, GesturePixel q, int tapCount = -1, int isFlick = -1);
    bool Down() const;
    // Held longer than the drag time, or moved more than the drag distance within one frame.
    bool LongOrMoved(int64_t now) const;
    // Appends a drag started at `at`.
    void StartDrag(GesturePixel at, int64_t now) const;

public:
    const int device;   // the pointer device (finger) followed
    int32_t view = -1;  // the view under the first position inside one, -1 until then; events map through it
    // The latest position, the one before it, where the gesture began, and current - previous.
    GesturePixel current, previous, start, delta;
};

class CGestureUnknown : public CSingleFingerGesture {
public:
    CGestureUnknown(int device, GesturePixel at) : CSingleFingerGesture(GestureKind::Unknown, device, at, at) {}
    void Process(int64_t now) override;
};

class CGestureTap : public CSingleFingerGesture {
public:
    CGestureTap(int device, GesturePixel current, GesturePixel start, GestureKind kind = GestureKind::Tap)
        : CSingleFingerGesture(kind, device, current, start) {}
    void Process(int64_t now) override;

protected:
    void RaiseTap(GesturePixel p, GesturePixel q, int count);
    int tapCount = 0;  // taps so far in this run of taps; the event's "tapcount"

private:
    void ProcessCounting(int64_t now);
    void ProcessNotCounting(int64_t now, GesturePixel lifted, GesturePixel liftedPrevious);
};

class CGestureDoubleTap : public CGestureTap {
public:
    CGestureDoubleTap(int device, GesturePixel at) : CGestureTap(device, at, at, GestureKind::DoubleTap) {}
    void Process(int64_t now) override;
};

class CGestureDrag : public CSingleFingerGesture {
public:
    CGestureDrag(int device, GesturePixel at) : CSingleFingerGesture(GestureKind::Drag, device, at, at) {}
    void Process(int64_t now) override;
};
