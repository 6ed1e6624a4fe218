/*
 * Turns the changing distance or angle between two touches into queued gesture events. The first
 * Process call of a recogniser runs Begin, which fixes the centre, view and target instances, and
 * raises the start event. Later calls compare the touches with the values kept from the last event
 * and raise another on a change, until a lifted touch brings the end event and Finish. Touches are
 * held by id and looked up again at each use, and Raise builds the event map for both kinds from a
 * TwoFingerMapKeys constant.
 */
#include "runner/sys/gestures/gesture_two_finger.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "runner/core/ds/ds_map_engine.h"
#include "runner/shell/window_to_room.h"
#include "runner/sys/gestures/gesture_coords.h"
#include "runner/sys/gestures/gesture_events.h"
#include "runner/sys/gestures/gesture_settings.h"
#include "runner/sys/gestures/gesture_touches.h"

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr TwoFingerMapKeys kPinchKeys{"midpoint", "relativescale", "absolutescale", 1.0};
// Rotations are kept in radians and reported in degrees.
constexpr TwoFingerMapKeys kRotateKeys{"pivot", "relativeangle", "absoluteangle", 57.295776};

const TouchSample* Latest(int32_t touch) {
    const TouchRecord* t = Gesture_FindTouch(touch);
    return t ? t->LatestSample() : nullptr;
}

// A touch with a single sample has no earlier position to compare with, so it counts as not moved.
bool MovedSinceLast(int32_t touch) {
    const TouchRecord* t = Gesture_FindTouch(touch);
    if (!t) return false;
    const TouchSample* a = t->SampleBack(0);
    const TouchSample* b = t->SampleBack(1);
    return a && b && (a->x != b->x || a->y != b->y);
}
}  // namespace

// The arc cosine of vy / length covers only 0..π, so a negative vx mirrors the result into the
// other half: a line along +x gives acos(0) = π/2, one along -x gives 2π - π/2 = 3π/2.
bool Gesture_PairAngle(float ax, float ay, float bx, float by, float* angle) {
    const float vx = bx - ax, vy = by - ay;
    const float length = std::sqrt(vx * vx + vy * vy);
    // Written as a negated > so that a NaN length is refused as well as 0; *angle is then left
    // untouched.
    if (!(length > 0)) return false;
    // Rounding can take the cosine just past 1, whose arc cosine is NaN.
    const float a = std::acos(std::clamp(vy / length, -1.0f, 1.0f));
    *angle = vx < 0 ? kTwoPi - a : a;
    return true;
}

// One correction is enough for the difference of two Gesture_PairAngle results, which lies within
// -2π..2π. Turning from 350° to 10° gives -340°, which becomes a step of +20°.
float Gesture_WrapAngle(float c) {
    if (c > std::numbers::pi_v<float>) return c - kTwoPi;
    if (c < -std::numbers::pi_v<float>) return c + kTwoPi;
    return c;
}

bool CTwoFingerGesture::UsesDevice(int device) const {
    for (int32_t touch : {touch1, touch2})
        if (const TouchRecord* t = Gesture_FindTouch(touch); t && t->device == device) return true;
    return false;
}

bool CTwoFingerGesture::TouchGone() const {
    for (int32_t touch : {touch1, touch2}) {
        const TouchRecord* t = Gesture_FindTouch(touch);
        if (!t || t->released) return true;
    }
    return false;
}

bool CTwoFingerGesture::TouchMoved() const { return MovedSinceLast(touch1) || MovedSinceLast(touch2); }

void CTwoFingerGesture::Begin(std::initializer_list<int> kinds) {
    const TouchSample* a = Latest(touch1);
    const TouchSample* b = Latest(touch2);
    // Without a sample for both touches the centre stays at 0, 0.
    if (a && b) {
        midX = float(a->x + b->x) / 2.0f;
        midY = float(a->y + b->y) / 2.0f;
    }
    bool fresh = true;
    for (int kind : kinds) {
        Gesture_FindInstancesAt(Gesture_EventNumber(kind, false), int(midX), int(midY), &instances, !fresh);
        fresh = false;
    }
    view = Window_GetViewAt(int(midX), int(midY));
}

void CTwoFingerGesture::Raise(int kind, double relative, double absolute) {
    std::vector<std::string> names;
    std::vector<double> values;
    const auto add = [&](std::string key, double value) {
        names.push_back(std::move(key));
        values.push_back(value);
    };
    add("gesture", id);
    int n = 1;
    for (int32_t touch : {touch1, touch2}) {
        const std::string suffix = std::to_string(n++);
        const TouchRecord* t = Gesture_FindTouch(touch);
        // A released touch still has its record, so an end event can report its last position.
        // With no record the device is -1 and the positions are 0.
        add("touch" + suffix, t ? t->device : -1);
        const TouchSample* s = t ? t->LatestSample() : nullptr;
        const GesturePoint p = s ? Gesture_Convert(view, s->x, s->y) : GesturePoint{0, 0, 0, 0};
        add("posX" + suffix, p.roomX);
        add("posY" + suffix, p.roomY);
        add("rawposX" + suffix, s ? s->x : 0);
        add("rawposY" + suffix, s ? s->y : 0);
        add("guiposX" + suffix, p.guiX);
        add("guiposY" + suffix, p.guiY);
    }
    const std::string name = keys.centre;
    // Room and GUI positions are converted from the centre cut to whole pixels, while the raw keys
    // keep the half: touches at x 10 and 13 give a raw centre of 11.5, converted as 11.
    const GesturePoint m = Gesture_Convert(view, int(midX), int(midY));
    add(name + "X", m.roomX);
    add(name + "Y", m.roomY);
    add("raw" + name + "X", midX);
    add("raw" + name + "Y", midY);
    add("gui" + name + "X", m.guiX);
    add("gui" + name + "Y", m.guiY);
    add(keys.relative, relative * keys.unit);
    add(keys.absolute, absolute * keys.unit);
    std::vector<DsMapItem> items;
    // The items point at the characters inside names, so they are made only after the last add: a
    // growing vector moves its strings, which would leave pointers to short ones dangling.
    for (size_t i = 0; i < names.size(); ++i) items.push_back({names[i].c_str(), values[i], nullptr});
    Gesture_QueueEvent(kind, DsMap_CreateFromList(int(items.size()), items.data()), instances);
}

CGesturePinch::CGesturePinch(int32_t touch1, int32_t touch2)
    : CTwoFingerGesture(GestureKind::Pinch, kPinchKeys, touch1, touch2) {}

CGestureRotate::CGestureRotate(int32_t touch1, int32_t touch2)
    : CTwoFingerGesture(GestureKind::Rotate, kRotateKeys, touch1, touch2) {}

namespace {
float TouchDistance(int32_t touch1, int32_t touch2) {
    const TouchSample* a = Latest(touch1);
    const TouchSample* b = Latest(touch2);
    if (!a || !b) return 0;
    return Gesture_DistanceInches(float(b->x - a->x), float(b->y - a->y));
}

bool TouchAngle(int32_t touch1, int32_t touch2, float* angle) {
    const TouchSample* a = Latest(touch1);
    const TouchSample* b = Latest(touch2);
    return a && b && Gesture_PairAngle(a->inchX, a->inchY, b->inchX, b->inchY, angle);
}
}  // namespace

void CGesturePinch::Process(int64_t) {
    if (state == kGestureStarted) {
        Begin({kGesturePinchIn, kGesturePinchOut, kGesturePinchStart, kGesturePinchEnd});
        startDistance = lastDistance = TouchDistance(touch1, touch2);
        Raise(kGesturePinchStart, 1, 1);
        state = 1;
        return;
    }
    if (state != 1) return;
    if (TouchGone()) {
        Raise(kGesturePinchEnd, 1, 1);
        return Finish();
    }
    // The distance can change only if a touch moved, and the test on lastDistance keeps the
    // division below from dividing by zero.
    if (!TouchMoved() || !(lastDistance > 0)) return;
    const float d = TouchDistance(touch1, touch2);
    // With 2 inches at the start, 3 at the last event and 4 now, relative is 4 / 3, about 1.33,
    // and absolute is 4 / 2 = 2, so a pinch-out is raised. Fingers that move in parallel give
    // exactly 1 and raise nothing.
    const double relative = double(d) / double(lastDistance);
    const double absolute = startDistance > 0 ? double(d) / double(startDistance) : 1.0;
    lastDistance = d;
    if (relative > 1) Raise(kGesturePinchOut, relative, absolute);
    else if (relative < 1) Raise(kGesturePinchIn, relative, absolute);
}

void CGestureRotate::Process(int64_t) {
    if (state == kGestureStarted) {
        Begin({kGestureRotating, kGestureRotateStart, kGestureRotateEnd});
        float angle = 0;
        if (TouchAngle(touch1, touch2, &angle)) startAngle = lastAngle = angle;
        Raise(kGestureRotateStart, 0, 0);
        state = 1;
        return;
    }
    if (state != 1) return;
    if (TouchGone()) {
        Raise(kGestureRotateEnd, 0, accumulated);
        return Finish();
    }
    float angle = 0;
    // When the points coincide there is no angle, and lastAngle is kept, so the next step is
    // measured from the last angle that could be read.
    if (!TouchAngle(touch1, touch2, &angle) || angle == lastAngle) return;
    const float c = Gesture_WrapAngle(angle - lastAngle);
    // Summing wrapped steps lets the total pass a full turn: three steps of 150° add up to 450°,
    // although the line then stands only 90° from where it began.
    accumulated += c;
    lastAngle = angle;
    Raise(kGestureRotating, c, accumulated);
}
