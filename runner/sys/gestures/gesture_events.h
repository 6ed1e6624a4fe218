#pragma once
// The gesture event queue: events raised while the recognisers are walked, delivered after the walk
// (so an instance made while one is delivered does not receive it); their ds_maps live until the
// next update clears the queue.
#include <cstdint>
#include <vector>

#include "runner/core/event_codes.h"

// Event kinds; each is Gesture event number `kind`, and global event number 64 + kind.
enum GestureEventKind : int {
    kGestureTap = 0,
    kGestureDoubleTap,
    kGestureDragStart,
    kGestureDragging,
    kGestureDragEnd,
    kGestureFlick,
    kGesturePinchStart,
    kGesturePinchIn,
    kGesturePinchOut,
    kGesturePinchEnd,
    kGestureRotateStart,
    kGestureRotating,
    kGestureRotateEnd,
};
constexpr int kGestureEventKinds = 13;
constexpr int kGestureGlobalOffset = 64;

// The event number of a kind, or its global event number; -1 for a kind outside 0..12.
int Gesture_EventNumber(int kind, bool global);

void Gesture_QueueEvent(int kind, int32_t map, const std::vector<int32_t>& instances);
// Frees every queued event with its ds_map.
void Gesture_ClearEventQueue();
// Each queued event, in order: to the instances of its list that have it, then its global event to
// every instance that has that; `event_data` is the event's map meanwhile.
void Gesture_DispatchEvents();
// Appends the instances under the window point whose objects have (Gesture, eventNumber); with
// unique false the list is emptied first, with unique true ids already in it are not added again.
void Gesture_FindInstancesAt(int eventNumber, int x, int y, std::vector<int32_t>* list, bool unique);
