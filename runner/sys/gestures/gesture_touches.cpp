/*
 * Keeps the touch records held in Gesture_State() in step with the pointer devices.
 * Gesture_UpdateTouches polls button 1 of the devices: a press makes a record with its first
 * sample, a held button adds a sample, and a lift sets the released flag. Other gesture code then
 * finds records by id and reads positions back out of their sample rings.
 */
#include "runner/sys/gestures/gesture_touches.h"

#include <algorithm>

#include "runner/input/input.h"
#include "runner/sys/gestures/gesture.h"
#include "runner/sys/gestures/gesture_settings.h"
#include "runner/sys/gestures/gesture_state.h"

void TouchRecord::AddSample(int64_t now, int32_t x, int32_t y) {
    ring[head] = {now, x, y, float(x) / Gesture_DpiX(), float(y) / Gesture_DpiY()};
    head = (head + 1) % kSamples;
    count = std::min(count + 1, kSamples);
}

const TouchSample* TouchRecord::SampleBack(int back) const {
    if (back < 0 || back >= count) return nullptr;
    // The newest sample sits just before head. Adding 2 * kSamples keeps the left side of % from
    // going negative: a full ring with head 0 and back 63 gives 0 - 1 - 63 + 128 = 64, slot 0.
    return &ring[(head - 1 - back + 2 * kSamples) % kSamples];
}

const TouchSample* TouchRecord::LatestSample() const { return SampleBack(0); }

void Gesture_UpdateTouches(int64_t now) {
    GestureState& st = Gesture_State();
    // Goes first, since a released record still in the list would make the any_of below skip its
    // device when the finger is down again.
    std::erase_if(st.touches, [](const TouchRecord& t) { return t.released; });
    for (TouchRecord& t : st.touches) {
        if (IO_MouseButtonDown(1, t.device)) {
            t.AddSample(now, IO_DeviceMouseX(t.device), IO_DeviceMouseY(t.device));
        } else {
            t.released = true;
            t.releaseTime = now;
        }
    }
    for (int device = 0; device < kGestureDevices; ++device) {
        if (!IO_MouseButtonDown(1, device)) continue;
        if (std::any_of(st.touches.begin(), st.touches.end(), [&](const TouchRecord& t) { return t.device == device; }))
            continue;
        // Growing the vector can move the records, so a pointer from Gesture_FindTouch must not be
        // kept across updates.
        TouchRecord& t = st.touches.emplace_back(device, st.nextTouchId++);
        t.AddSample(now, IO_DeviceMouseX(device), IO_DeviceMouseY(device));
        t.startSample = *t.LatestSample();
    }
}

TouchRecord* Gesture_FindTouch(int32_t id) {
    for (TouchRecord& t : Gesture_State().touches)
        if (t.id == id) return &t;
    return nullptr;
}

const std::vector<TouchRecord>& Gesture_Touches() { return Gesture_State().touches; }
