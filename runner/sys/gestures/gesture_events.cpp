/*
 * Finds the instances a gesture concerns, holds the events raised for them and delivers these
 * after the recognisers have run. A recogniser fills its list through the search, then queues a
 * kind, a map and those ids. The queue stays filled after delivery until it is cleared, which is
 * what frees the maps.
 */
#include "runner/sys/gestures/gesture_events.h"

#include "runner/sys/gestures/gesture_state.h"

#include <algorithm>

#include "runner/core/collision_trees.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/shell/event_data.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/window_to_room.h"
#include "runner/sys/gui_settings.h"

namespace {

constexpr int kGuiSpace = 2;

}  // namespace

int Gesture_EventNumber(int kind, bool global) {
    if (kind < 0 || kind >= kGestureEventKinds) return -1;
    // Pinch start, kind 6, gives 6 for the instances' own event and 70 for the global one.
    return global ? kGestureGlobalOffset + kind : kind;
}

void Gesture_QueueEvent(int kind, int32_t map, const std::vector<int32_t>& instances) {
    // The ids are copied, so the recogniser may refill its list for another event before this one
    // is delivered.
    Gesture_State().queue.push_back({kind, map, instances});
}

void Gesture_ClearEventQueue() {
    // DsMap_Destroy takes the ds lock itself.
    std::deque<GestureEvent>& queue = Gesture_State().queue;
    for (const GestureEvent& e : queue)
        if (e.map >= 0) DsMap_Destroy(e.map);
    queue.clear();
}

void Gesture_FindInstancesAt(int eventNumber, int x, int y, std::vector<int32_t>* list, bool unique) {
    if (!unique) list->clear();
    const int64_t stamp = EventPass_NextStamp();
    int roomX = 0, roomY = 0;
    Window_ToRoom(x, y, &roomX, &roomY);
    float guiX = 0, guiY = 0;
    Window_ToGUI(x, y, &guiX, &guiY);
    EventPass_ForEach(kEventGesture, eventNumber, stamp, [&](CInstance* i) {
        // Instances in GUI space are tested with the GUI point, the others with the room point.
        const bool gui = Instance_GetCollisionSpace(i) == kGuiSpace;
        if (!i->CollidePoint(gui ? guiX : float(roomX), gui ? guiY : float(roomY), true)) return;
        if (unique && std::find(list->begin(), list->end(), i->id) != list->end()) return;
        list->push_back(i->id);
    });
}

void Gesture_DispatchEvents() {
    // Nothing run from this loop may queue an event, as growing a deque invalidates the iterators
    // in use here.
    for (const GestureEvent& e : Gesture_State().queue) {
        const int64_t stamp = EventPass_NextStamp();
        const int number = Gesture_EventNumber(e.kind, false);
        EventData_Set(e.map);
        for (int32_t id : e.instances) {
            // Looked up afresh for each event, because an earlier handler may have destroyed the
            // instance. The list can also hold instances found for another event kind, which the
            // HasEvent test leaves out.
            CInstance* i = Instance_FindById(id);
            if (!i || !EventPass_Eligible(i, stamp) || !i->object || !i->object->HasEvent(kEventGesture, number))
                continue;
            PerformEvent(i, i, kEventGesture, number);
        }
        const int global = Gesture_EventNumber(e.kind, true);
        EventPass_ForEach(kEventGesture, global, stamp,
                          [&](CInstance* i) { PerformEvent(i, i, kEventGesture, global); });
        EventData_Set(-1);
    }
}
