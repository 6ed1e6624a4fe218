#pragma once
// The gesture area's mutable state in one record, reached through Gesture_State(): the recognisers,
// the touch records, the event queue, the settings game code changes and the display's dots per
// inch. Gesture_Shutdown puts it back as it was at start. Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runner/sys/gestures/gesture.h"
#include "runner/sys/gestures/gesture_settings.h"
#include "runner/sys/gestures/gesture_touches.h"

// One raised event waiting for delivery after the recognisers' walk.
struct GestureEvent {
    int kind;                        // a GestureEventKind
    int32_t map;                     // the ds_map event_data shows; freed when the queue is cleared
    std::vector<int32_t> instances;  // ids of the instances it goes to, found when it was raised
};

struct GestureState {
    std::vector<std::unique_ptr<CGesture>> recognisers;  // in creation order; finished ones go after delivery
    int32_t nextId = 0;  // the "gesture" value of the next recogniser's events; counts from 0 each game
    // The objects with any of the 26 gesture events, counted at the first update (-1 until then):
    // a game with none never pays for touch tracking.
    int64_t eventObjects = -1;
    std::vector<TouchRecord> touches;  // every finger down, and those released at the last update
    int32_t nextTouchId = 0;           // the id the next touch record takes
    std::deque<GestureEvent> queue;    // raised this update, delivered in order after the walk
    GestureSettings settings;          // the thresholds the gesture_* built-ins change
    float dpiX = 96.0f, dpiY = 96.0f;  // the display's dots per inch, read at each update
};
GestureState& Gesture_State();
