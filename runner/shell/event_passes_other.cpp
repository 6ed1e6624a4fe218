// The "other" pass (outside room and intersect boundary) and the mouse pass. Views have no
// cameras yet, so the per-view tests are not run.
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/instance.h"
#include "runner/input/input.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/gesture_hooks.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"
#include "runner/shell/room.h"
#include "runner/shell/window_to_room.h"

namespace {

constexpr uint32_t kNoBoundaryTests = 0x2000000u;  // layer module: excluded from boundary tests

struct Extent {
    float left, top, right, bottom;
};

// The bounding box for instances with a sprite or a mask, else the position as a point.
Extent ExtentOf(CInstance* i) {
    if (i->MaskSprite() < 0) return {i->x, i->y, i->x, i->y};
    if (i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) i->ComputeBoundingBox(false);
    return {i->bbox.left, i->bbox.top, i->bbox.right, i->bbox.bottom};
}

template <class Fn>
void ForEachEligible(int32_t type, int32_t number, Fn&& fn) {
    EventPass_ForEach(type, number, EventPass_NextStamp(), fn);
}

void MouseAt(int32_t number, float x, float y) {
    ForEachEligible(kEventMouse, number, [&](CInstance* i) {
        if (i->CollidePoint(x, y, true)) PerformEvent(i, i, kEventMouse, number);
    });
}

// Mouse enter and leave: the pointer's crossing of the mask since the last pass, kept in
// the instance's flags so each crossing fires once.
void MouseCrossings(float x, float y) {
    const int64_t stamp = EventPass_NextStamp();
    for (int32_t number : {kMouseEnter, kMouseLeave})
        EventPass_ForEach(kEventMouse, number, stamp, [&](CInstance* i) {
            const bool over = i->CollidePoint(x, y, true);
            const bool was = (i->instanceFlags & INSTANCE_FLAG_MOUSE_OVER) != 0;
            if (over == was) return;
            if (over) i->instanceFlags |= INSTANCE_FLAG_MOUSE_OVER;
            else i->instanceFlags &= ~INSTANCE_FLAG_MOUSE_OVER;
            PerformEvent(i, i, kEventMouse, over ? kMouseEnter : kMouseLeave);
        });
}

void MouseAll(int32_t number) {
    ForEachEligible(kEventMouse, number, [&](CInstance* i) { PerformEvent(i, i, kEventMouse, number); });
}

}  // namespace

void HandleOther() {
    ProfileScope mark(kProfileGroupEngine, kMarkHandleOther);
    CRoom* room = Room_Current();
    if (!room) return;
    const float w = float(room->width), h = float(room->height);
    ForEachEligible(kEventOther, kOtherOutsideRoom, [&](CInstance* i) {
        const Extent e = ExtentOf(i);
        const bool outside = !(e.right >= 0 && e.left <= w && e.bottom >= 0 && e.top <= h);
        // Fires once per exit: the flag remembers the instance is already outside.
        if (outside && !(i->instanceFlags & INSTANCE_FLAG_OUTSIDE_ROOM)) PerformEvent(i, i, kEventOther, kOtherOutsideRoom);
        if (outside)
            i->instanceFlags |= INSTANCE_FLAG_OUTSIDE_ROOM;
        else
            i->instanceFlags &= ~INSTANCE_FLAG_OUTSIDE_ROOM;
    });
    ForEachEligible(kEventOther, kOtherIntersectBoundary, [&](CInstance* i) {
        if (i->instanceFlags & kNoBoundaryTests) return;
        const Extent e = ExtentOf(i);
        if (e.left < 0 || e.right > w || e.top < 0 || e.bottom > h) PerformEvent(i, i, kEventOther, kOtherIntersectBoundary);
    });
}

void HandleMouse() {
    ProfileScope mark(kProfileGroupEngine, kMarkHandleMouse);
    // What the open debug overlay takes, the game does not see.
    if (DebugOverlay_WantsMouse()) return;
    if (GestureUpdateHook gestures = GestureHooks_Update()) gestures();
    // The pointer's place in the room matters only to objects with mouse events.
    float x = 0, y = 0;
    if (Object_AnyEventListOfType(kEventMouse)) x = float(Window_MouseRoomX(0)), y = float(Window_MouseRoomY(0));
    for (int b = 1; b <= 3; ++b)
        if (IO_MouseButtonPressed(b, 0)) {
            MouseAt(kMousePressed + b - 1, x, y);
            MouseAll(kMouseGlobalPressed + b - 1);
        }
    bool any = false;
    for (int b = 1; b <= 3; ++b)
        if (IO_MouseButtonDown(b, 0) || IO_MouseButtonPressed(b, 0)) {
            any = true;
            MouseAt(kMouseHeld + b - 1, x, y);
            MouseAll(kMouseGlobalHeld + b - 1);
        }
    if (!any) MouseAt(kMouseNoButton, x, y);
    MouseCrossings(x, y);
    for (int b = 1; b <= 3; ++b)
        if (IO_MouseButtonReleased(b, 0)) {
            MouseAt(kMouseReleased + b - 1, x, y);
            MouseAll(kMouseGlobalReleased + b - 1);
        }
    if (IO_MouseWheelUp(0)) MouseAll(kMouseWheelUp);
    if (IO_MouseWheelDown(0)) MouseAll(kMouseWheelDown);
}
