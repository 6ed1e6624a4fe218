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
    int32_t type = -1;    // the event kind running (runner/core/event_codes.h); -1 outside events
    int32_t number = -1;  // its subkind (the key, alarm or user number); -1 outside events
    int32_t object = -1;  // the object whose event runs (a parent's, for an inherited one); -1 none
};
EventState& Event_Current();

// The event's code unit, made from its code index on first use; null when it has none.
CCode* CEvent_LoadCode(CEvent* event);
// Runs the event's code for (self, other).
bool CEvent_Execute(CEvent* event, QBObjectBase* self, QBObjectBase* other);

// Which call runs an event (type and number are the names of runner/core/event_codes.h):
// - PerformEvent: the instance's own object's event, the call for everything else: passes, instance
//   creation and destruction, collisions, event_user. A script exception is handed to the uncaught
//   handler, so the caller goes on with the next instance.
// - PerformEventAll: PerformEvent on every live instance of the current room, in list order; nothing
//   while a room change is pending (room and game start and end, lives, health, back-end events).
// - PerformObjectEvent: the event of another object in the instance's parent chain (event_inherited,
//   event_perform_object) and the room start's placed instances; exceptions reach the caller.
// - PerformObjectEventDirect: the asynchronous pass only: without the instance check and the
//   room-change filter, so the rest of the pass still reaches every instance after a handler has
//   asked for a room change.
void PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t number);
void PerformEventAll(int32_t type, int32_t number);
void PerformObjectEvent(QBObjectBase* instance, QBObjectBase* other, int32_t objectIndex, int32_t type,
                        int32_t number);
void PerformObjectEventDirect(QBObjectBase* instance, QBObjectBase* other, int32_t objectIndex, int32_t type,
                              int32_t number);

// A stand-in for the events' code, for tests: while set, PerformEvent hands it each event the
// instance's object has instead of running it (null puts the dispatch back).
using EventPerformHook = void (*)(CInstance* self, CInstance* other, int32_t type, int32_t number);
void Event_SetPerformHook(EventPerformHook hook);

// A live instance: not marked, deactivated or destroyed.
bool Instance_IsLive(const CInstance* instance);
