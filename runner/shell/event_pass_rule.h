#pragma once
// The rule every event pass follows: a new step stamp, then each instance of the objects listed
// for the event that is live and not newer than the pass.
#include <cstdint>

#include "runner/core/instance.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"

// Starts a pass: the stamp before the increment; instances made later are new to the pass.
inline int64_t EventPass_NextStamp() {
    const int64_t before = Instance_GetStepStamp();
    Instance_SetStepStamp(before + 1);
    return before;
}

inline bool EventPass_Eligible(const CInstance* i, int64_t stamp) {
    return Instance_IsLive(i) && i->creationStamp <= stamp;
}

// fn(instance) for every eligible instance listed for (type, number) under stamp.
template <class Fn>
void EventPass_ForEach(int32_t type, int32_t number, int64_t stamp, Fn&& fn) {
    for (int32_t index : Object_EventList(type, number)) {
        CObject* object = Object_FindByIndex(index);
        if (!object) continue;
        // The walk reads the next link first, so the current instance may go away.
        object->ownInstances.ForEach([&](CInstance* i) {
            if (EventPass_Eligible(i, stamp)) fn(i);
        });
    }
}
