/*
 * Takes an event from the pass that asks for it down to the object's code. PerformEvent goes
 * through PerformObjectEvent, which applies the room-change filter, to PerformObjectEventDirect,
 * which looks the event up and runs it. The nesting depth, the current event and the error
 * report's context are shared state, so a guard on the stack saves them around each event and
 * nested events unwind in order.
 */
#include "runner/shell/event_dispatch.h"

#include "runner/core/code.h"
#include "runner/core/engine_exception.h"
#include "runner/core/instance.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/object_table.h"
#include "runner/shell/event_names.h"
#include "runner/shell/room.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

// Restores the depth, the current-event state and the error report's event however the event
// ends.
struct DepthGuard {
    EventRunState& events = g_Shell.events;
    // Copied while the guard is constructed, before the caller overwrites the current event, so an
    // event started from inside another one gives the outer values back.
    EventState saved = events.current;
    ErrorEventContext savedContext = ErrorContext_Event();
    DepthGuard() { ++events.depth; }
    ~DepthGuard() {
        --events.depth;
        events.current = saved;
        ErrorContext_SetEvent(savedContext);
    }
    // The event that now runs, as the error report's header names it.
    void Name(int32_t type, int32_t number, int32_t object) {
        ErrorEventContext context;
        context.type = type;
        context.number = number;
        // Stored as a function, so the event's text is formatted only when something calls it, not
        // on each dispatch.
        context.displayName = Event_GetDisplayName;
        const char* objectName = Object_GetName(object);
        context.objectName = objectName ? objectName : "";
        const CRoom* room = Room_Current();
        context.roomName = room ? room->name.c_str() : "";
        ErrorContext_SetEvent(context);
    }
};

bool PassesRoomChangeFilter(QBObjectBase* target, int32_t type) {
    // Clean Up ignores a pending room change altogether; only an error that has already occurred
    // holds it back.
    if (type == kEventCleanUp) return !Core_State().errors.occurred;
    if (Room_PendingChange() == -1) return true;
    // While a room change is pending only these run, and only where the instance will outlive it.
    if (type != kEventCreate && type != kEventDestroy && type != kEventAlarm && type != kEventOther &&
        type != kEventPreCreate)
        return false;
    const CInstance* instance = Instance_From(target);
    const bool persistentInstance = instance && (instance->instanceFlags & INSTANCE_FLAG_PERSISTENT);
    const CRoom* room = Room_Current();
    // Example: with a change pending, an alarm still runs for a persistent instance or in a
    // persistent room, while a Step event was already refused above for both.
    return persistentInstance || (room && room->persistent);
}

}  // namespace

EventState& Event_Current() { return g_Shell.events.current; }
void Event_SetPerformHook(EventPerformHook hook) { Shell_State().events.performHook = hook; }

bool Instance_IsLive(const CInstance* instance) {
    return instance && (instance->instanceFlags & INSTANCE_INACTIVE_MASK) == 0;
}

CCode* CEvent_LoadCode(CEvent* event) {
    if (!event) return nullptr;
    // The unit is kept in the event, so later calls skip the lookup. A negative codeIndex leaves
    // the pointer null.
    if (!event->code && event->codeIndex >= 0)
        event->code = Code_GetByIndex(Code_AddUnit(event->codeIndex, CODE_KIND_EVENT - 1));
    return event->code;
}

bool CEvent_Execute(CEvent* event, QBObjectBase* self, QBObjectBase* other) {
    CCode* code = CEvent_LoadCode(event);
    // An event without code counts as success.
    if (!code) return true;
    LocalValue result;
    return Code_ExecuteChecked(self, other, code, result.get());
}

void PerformObjectEventDirect(QBObjectBase* instance, QBObjectBase* other, int32_t objectIndex, int32_t type,
                              int32_t number) {
    CObject* object = Object_FindByIndex(objectIndex);
    CEvent* event = object ? object->FindEvent(type, number) : nullptr;
    // Leaving before the guard exists means a missing event neither uses up depth nor touches the
    // current-event state.
    if (!event) return;
    DepthGuard guard;
    // The guard has already counted this event, so the 32nd nested level still runs and the 33rd
    // raises the error. The guard's destructor takes the count back on either way out.
    if (guard.events.depth > kEventMaxDepth) {
        Error_RaiseText("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    // The owner is used instead of objectIndex, so an inherited event reports the parent that
    // defines it.
    guard.events.current = {type, number, event->owner};
    guard.Name(type, number, event->owner);
    if (CEvent_LoadCode(event)) CEvent_Execute(event, instance, other);
}

void PerformObjectEvent(QBObjectBase* instance, QBObjectBase* other, int32_t objectIndex, int32_t type,
                        int32_t number) {
    if (!Instance_From(instance)) Error_RaiseText("Attempt to dispatch event on non-instance object");
    if (!Room_Current()) return;
    if (!PassesRoomChangeFilter(instance, type)) return;
    PerformObjectEventDirect(instance, other, objectIndex, type, number);
}

void PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t number) {
    if (!instance) return;
    if (const EventPerformHook hook = g_Shell.events.performHook) {
        // With a hook set, the room checks, the filter and the depth count are all bypassed, and
        // events the object lacks are dropped silently.
        if (instance->object && instance->object->HasEvent(type, number)) hook(instance, other, type, number);
        return;
    }
    try {
        PerformObjectEvent(instance, other, instance->objectIndex, type, number);
    } catch (const QBVHLException& e) {
        Exception_HandleUncaught(e);
    }
}

void PerformEventAll(int32_t type, int32_t number) {
    CRoom* room = Room_Current();
    if (!room || Room_PendingChange() != -1) return;
    // A copy: events may create or remove instances while the list is walked.
    const std::vector<CInstance*> list = room->active;
    // Liveness is tested right before each call, because an earlier event in this walk may have
    // destroyed or deactivated an instance still in the copy.
    for (CInstance* i : list)
        if (Instance_IsLive(i)) PerformEvent(i, i, type, number);
}
