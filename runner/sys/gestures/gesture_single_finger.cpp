/*
 * Follows one finger from touch to tap, double tap, drag or flick. An undecided touch turns into a
 * drag when it is held or moves fast, and into a tap when it is lifted; a tap may in turn start a
 * double tap or a drag. Each change appends a new recogniser and finishes the old one, except that
 * a counting tap runs on beside the double tap it started. The recognisers find their instances
 * first and then raise events, which copy that list into the queue.
 */
#include "runner/sys/gestures/gesture_single_finger.h"

#include <string>
#include <vector>

#include "runner/core/ds/ds_map_engine.h"
#include "runner/input/input.h"
#include "runner/shell/window_to_room.h"
#include "runner/sys/gestures/gesture_coords.h"
#include "runner/sys/gestures/gesture_events.h"
#include "runner/sys/gestures/gesture_settings.h"

namespace {
constexpr double kMicroseconds = 1000000.0;
}  // namespace

CSingleFingerGesture::CSingleFingerGesture(GestureKind k, int d, GesturePixel cur, GesturePixel s)
    : CGesture(k), device(d), current(cur), start(s) {}

bool CSingleFingerGesture::Down() const { return IO_MouseButtonDown(1, device); }

// With the finger up nothing changes, so current, previous and delta still describe the last
// update in which it was down. The lift handling relies on this.
void CSingleFingerGesture::UpdatePosition() {
    if (!Down()) return;
    previous = current;
    current = {IO_DeviceMouseX(device), IO_DeviceMouseY(device)};
    delta = {current.x - previous.x, current.y - previous.y};
    // The first view found is kept, so the room coordinates of one gesture go through the same
    // view even when the finger leaves it.
    if (view < 0) view = Window_GetViewAt(current.x, current.y);
}

// The distance is that of one update, not the way from the start, so a slow finger becomes a drag
// only through time. At 96 dots per inch and the default 0.1 inch, 10 pixels in one update are
// enough and 9 are not.
bool CSingleFingerGesture::LongOrMoved(int64_t now) const {
    const GestureSettings& s = Gesture_Settings();
    return now - startTime > s.dragTime || Gesture_DistanceInches(float(delta.x), float(delta.y)) > s.dragDistance;
}

// The diff values are p minus q, so callers pass the new position first and the one before it
// second; equal points give zero diffs.
int32_t CSingleFingerGesture::MakeEventMap(GesturePixel p, GesturePixel q) const {
    const GesturePoint pp = Gesture_Convert(view, p.x, p.y);
    const GesturePoint qq = Gesture_Convert(view, q.x, q.y);
    const GesturePoint ss = Gesture_Convert(view, start.x, start.y);
    return DsMap_CreateFromList({
        {"gesture", double(id), nullptr},
        {"touch", double(device), nullptr},
        {"posX", pp.roomX, nullptr},
        {"posY", pp.roomY, nullptr},
        {"rawposX", double(p.x), nullptr},
        {"rawposY", double(p.y), nullptr},
        {"guiposX", pp.guiX, nullptr},
        {"guiposY", pp.guiY, nullptr},
        {"diffX", pp.roomX - qq.roomX, nullptr},
        {"diffY", pp.roomY - qq.roomY, nullptr},
        {"rawdiffX", double(p.x - q.x), nullptr},
        {"rawdiffY", double(p.y - q.y), nullptr},
        {"guidiffX", pp.guiX - qq.guiX, nullptr},
        {"guidiffY", pp.guiY - qq.guiY, nullptr},
        {"viewstartposX", ss.roomX, nullptr},
        {"viewstartposY", ss.roomY, nullptr},
        {"rawstartposX", double(start.x), nullptr},
        {"rawstartposY", double(start.y), nullptr},
        {"guistartposX", ss.guiX, nullptr},
        {"guistartposY", ss.guiY, nullptr},
    });
}

// A negative tapCount or isFlick leaves its key out of the map. The instance list must be filled
// before this call, and the map then belongs to the queue, which destroys it.
void CSingleFingerGesture::Raise(int kind, GesturePixel p, GesturePixel q, int tapCount, int isFlick) {
    const int32_t map = MakeEventMap(p, q);
    if (tapCount >= 0) DsMap_TryAddReal(map, "tapcount", tapCount);
    if (isFlick >= 0) DsMap_TryAddReal(map, "isflick", isFlick);
    Gesture_QueueEvent(kind, map, instances);
}

// Appended during the walk, the drag is processed in this same update, so its start event is not a
// frame late.
void CSingleFingerGesture::StartDrag(GesturePixel at, int64_t now) const {
    Gesture_Append(std::make_unique<CGestureDrag>(device, at))->Start(now);
}

void CGestureUnknown::Process(int64_t now) {
    UpdatePosition();
    if (Down()) {
        if (!LongOrMoved(now)) return;
        StartDrag(start, now);
    } else {
        // Lifted before it became a drag; the tap's previous position is (0, 0).
        Gesture_Append(std::make_unique<CGestureTap>(device, current, start))->Start(now);
    }
    Finish();
}

// The list is emptied and searched again at p for every tap, so a later tap in a series can reach
// other instances than the first.
void CGestureTap::RaiseTap(GesturePixel p, GesturePixel q, int count) {
    Gesture_FindInstancesAt(Gesture_EventNumber(kGestureTap, false), p.x, p.y, &instances, false);
    Raise(kGestureTap, p, q, count);
}

void CGestureTap::Process(int64_t now) {
    // Where the finger was lifted: a second touch moves the current position away from it.
    const GesturePixel lifted = current, liftedPrevious = previous;
    UpdatePosition();
    if (Gesture_Settings().tapCounting)
        ProcessCounting(now);
    else
        ProcessNotCounting(now, lifted, liftedPrevious);
}

// State 0 reports the first tap, 1 waits for another touch and 2 follows that touch until it is
// lifted or becomes a drag. Three quick taps report counts 1, 2 and 3, with one double tap beside
// the second.
void CGestureTap::ProcessCounting(int64_t now) {
    const GestureSettings& s = Gesture_Settings();
    switch (state) {
        case kGestureStarted:
            tapCount = 1;
            RaiseTap(current, previous, tapCount);
            state = 1;
            startTime = now;
            return;
        case 1: {
            // Tested before the finger, so a touch that comes after the time has run out does not
            // continue the series.
            if (now - startTime > s.doubleTapTime) return Finish();
            if (!Down()) return;
            if (Gesture_DistanceInches(float(current.x - start.x), float(current.y - start.y)) >= s.doubleTapDistance)
                return Finish();
            state = 2;
            startTime = now;
            // Only the second touch starts a double tap; without this test the third and later
            // ones would each start another.
            if (tapCount == 1) Gesture_Append(std::make_unique<CGestureDoubleTap>(device, current))->Start(now);
            return;
        }
        case 2:
            if (Down()) {
                if (!LongOrMoved(now)) return;
                // The double tap running beside this one leaves the drag to it while counting is
                // on, so a held second touch gives a single drag.
                StartDrag(start, now);
                return Finish();
            }
            ++tapCount;
            RaiseTap(current, previous, tapCount);
            state = 1;
            startTime = now;
            return;
        default: return;
    }
}

void CGestureTap::ProcessNotCounting(int64_t now, GesturePixel lifted, GesturePixel liftedPrevious) {
    const GestureSettings& s = Gesture_Settings();
    if (now - startTime > s.doubleTapTime) {
        RaiseTap(current, previous, 1);
        return Finish();
    }
    // Still within the wait and no new touch: the tap stays unreported, since it may yet become a
    // double tap.
    if (!Down()) return;
    // A second touch too far away: the tap that waited is where its own finger was lifted.
    if (Gesture_DistanceInches(float(current.x - start.x), float(current.y - start.y)) < s.doubleTapDistance)
        Gesture_Append(std::make_unique<CGestureDoubleTap>(device, current))->Start(now);
    else
        RaiseTap(lifted, liftedPrevious, 1);
    Finish();
}

void CGestureDoubleTap::Process(int64_t now) {
    UpdatePosition();
    if (Down()) {
        if (!LongOrMoved(now)) return;
        // With counting off the first tap was held back and its recogniser is gone, so the drag
        // and that tap must both come from here. The tap is still queued ahead of the drag's
        // events, as StartDrag only appends. With counting on, CGestureTap does both.
        if (!Gesture_Settings().tapCounting) {
            StartDrag(start, now);
            RaiseTap(start, previous, 1);
        }
        return Finish();
    }
    Gesture_FindInstancesAt(Gesture_EventNumber(kGestureDoubleTap, false), current.x, current.y, &instances, false);
    Raise(kGestureDoubleTap, current, previous);
    Finish();
}

void CGestureDrag::Process(int64_t now) {
    UpdatePosition();
    if (state == kGestureStarted) {
        // Gathers the instances under the start point that have any of the four drag events. One
        // with only a drag end handler is thus kept from the beginning, though it gets nothing
        // before that.
        Gesture_FindInstancesAt(Gesture_EventNumber(kGestureDragStart, false), start.x, start.y, &instances, false);
        for (int kind : {kGestureDragging, kGestureDragEnd, kGestureFlick})
            Gesture_FindInstancesAt(Gesture_EventNumber(kind, false), start.x, start.y, &instances, true);
        Raise(kGestureDragStart, start, start);
        state = 1;
        return;
    }
    if (state != 1) return;
    if (Down()) {
        // A finger that rests raises no dragging event but keeps the drag alive.
        if (!(current == previous)) Raise(kGestureDragging, current, previous);
        return;
    }
    const double dt = double(now - lastUpdateTime) / kMicroseconds;
    double speed = 0;
    // Two updates at the same time would divide by zero; the speed then stays 0 and no flick
    // follows.
    if (dt != 0) {
        // Cut to whole pixels per second. With 4 pixels over 0.02 seconds this is 200, or about
        // 2.08 inches per second at 96 dots per inch, just above the default flick speed of 2.
        const double vx = double(int64_t(double(current.x - previous.x) / dt));
        const double vy = double(int64_t(double(current.y - previous.y) / dt));
        speed = Gesture_DistanceInches(float(vx), float(vy));
    }
    const bool flick = speed > Gesture_Settings().flickSpeed;
    Raise(kGestureDragEnd, current, previous, -1, flick ? 1 : 0);
    if (flick) {
        // Adds the instances under the release point to those from the start, so a flick can also
        // reach what it ends on. Drag end was queued before this and keeps the shorter list.
        Gesture_FindInstancesAt(Gesture_EventNumber(kGestureFlick, false), current.x, current.y, &instances, true);
        Raise(kGestureFlick, current, previous);
    }
    Finish();
}
