/*
 * Owns the one gesture state and advances it once per update. An update frees the previous
 * update's events, refreshes the display scale and the touches, lets the recognisers run and queue
 * events, delivers those, drops finished recognisers and only then looks for new fingers and
 * finger pairs. Recognisers made in these last steps are therefore first processed in the next
 * update. Static initialisers hook the update and the shutdown into the shell.
 */
#include "runner/sys/gestures/gesture.h"

#include "runner/input/input.h"
#include "runner/sys/gestures/gesture_events.h"
#include "runner/sys/gestures/gesture_settings.h"
#include "runner/sys/gestures/gesture_state.h"
#include "runner/sys/gestures/gesture_single_finger.h"
#include "runner/sys/gestures/gesture_touches.h"
#include "runner/sys/gestures/gesture_two_finger.h"
#include "runner/sys/gestures/gesture_update.h"
#include "runner/core/base/timing.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/gesture_hooks.h"

namespace {

[[maybe_unused]] const bool g_updateInstalled = GestureHooks_InstallUpdate(Gesture_Update);
[[maybe_unused]] const bool g_cleanupRegistered = GameEndCleanups_Register(Gesture_Shutdown);

int64_t CountEventObjects() {
    int64_t sum = 0;
    for (int kind = 0; kind < kGestureEventKinds; ++kind)
        for (bool global : {false, true})
            sum += int64_t(Object_EventList(kEventGesture, Gesture_EventNumber(kind, global)).size());
    return sum;
}

}  // namespace

GestureState& Gesture_State() {
    // Made on the first call, so it exists however early in static initialisation it is asked for.
    static GestureState state;
    return state;
}

CGesture::CGesture(GestureKind k) : id(Gesture_State().nextId++), kind(k) {}

void CGesture::Start(int64_t now) {
    state = kGestureStarted;
    startTime = lastUpdateTime = now;
}

CGesture* Gesture_Append(std::unique_ptr<CGesture> gesture) {
    return Gesture_State().recognisers.emplace_back(std::move(gesture)).get();
}

const std::vector<std::unique_ptr<CGesture>>& Gesture_List() { return Gesture_State().recognisers; }

bool Gesture_DeviceInUse(int device) {
    for (const auto& g : Gesture_State().recognisers)
        if (g->UsesDevice(device)) return true;
    return false;
}

void Gesture_Update() {
    GestureState& st = Gesture_State();
    // A negative count means not counted yet; the sum is then kept until the state is replaced, so
    // the event lists are not measured again on every update.
    if (st.eventObjects < 0) st.eventObjects = CountEventObjects();
    if (st.eventObjects == 0) return;
    Gesture_ClearEventQueue();
    const int64_t now = Timing_GetTime();
    Gesture_ReadDpi();
    Gesture_UpdateTouches(now);
    // By index: recognisers appended while walking are processed in the same walk.
    for (size_t i = 0; i < st.recognisers.size(); ++i) {
        // This pointer stays good when Process appends and the vector moves its storage, since the
        // recogniser itself lives on the heap.
        CGesture* g = st.recognisers[i].get();
        g->Process(now);
        // Set after Process, which needs the older time to work out how long the last step took.
        g->lastUpdateTime = now;
    }
    Gesture_DispatchEvents();
    std::erase_if(st.recognisers, [](const std::unique_ptr<CGesture>& g) { return g->state == kGestureFinished; });
    for (int device = 0; device < kGestureDevices; ++device) {
        if (!IO_MouseButtonDown(1, device) || Gesture_DeviceInUse(device)) continue;
        Gesture_Append(std::make_unique<CGestureUnknown>(
                           device, GesturePixel{IO_DeviceMouseX(device), IO_DeviceMouseY(device)}))
            ->Start(now);
    }
    Gesture_DetectPinch(now);
    Gesture_DetectRotate(now);
}

void Gesture_Shutdown() {
    // The queued events' maps are freed before the record forgets them.
    Gesture_ClearEventQueue();
    // This also drops the recognisers and the settings game code has changed.
    Gesture_State() = GestureState{};
}
