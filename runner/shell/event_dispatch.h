#pragma once
// Event dispatch: every event reaches game code here. The event is looked up in the object's event
// map (inherited events are already copied in), run with the current-event state set, nested at
// most 32 deep, and held back while a room change is pending.
#include <cstdint>

#include "runner/core/event_codes.h"

class CInstance;
struct CCode;
class QBObjectBase;
struct CEvent;

constexpr int kEventMaxDepth = 32;

// The current-event state (event_type, event_number, event_object).
struct EventState {
    int32_t type = -1;
    int32_t number = -1;
    int32_t object = -1;
};
EventState& Event_Current();

// The event's code unit, made from its code index on first use; null when it has none.
CCode* CEvent_LoadCode(CEvent* event);
// Runs the event's code for (self, other).
bool CEvent_Execute(CEvent* event, QBObjectBase* self, QBObjectBase* other);

// The instance's own object's event; a script exception is handed to the uncaught handler.
void PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t number);
void PerformObjectEvent(QBObjectBase* instance, QBObjectBase* other, int32_t objectIndex, int32_t type,
                        int32_t number);
// Without the instance check and the room-change filter (asynchronous events).
void PerformObjectEventDirect(QBObjectBase* instance, QBObjectBase* other, int32_t objectIndex, int32_t type,
                              int32_t number);
// Every live instance of the current room, in list order; nothing while a room change is pending.
void PerformEventAll(int32_t type, int32_t number);

// A live instance: not marked, deactivated or destroyed.
bool Instance_IsLive(const CInstance* instance);
