#include "runner/sys/event_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/event_codes.h"
#include "runner/core/instance.h"
#include "runner/core/async/async_events.h"
#include "runner/core/object.h"
#include "runner/shell/event_dispatch.h"

namespace {
constexpr int kInstanceKind = 1;

CInstance* AsInstance(QBObjectBase* object) {
    return object && Object_Kind(object) == kInstanceKind ? static_cast<CInstance*>(object) : nullptr;
}

void F_EventUser(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    Event_User(self, other, Arg_GetInt32(args, argc, 0));
}

// (event number, ds_map): the map travels with the event and belongs to the game.
void F_EventPerformAsync(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AsyncEvent_Post(Arg_GetInt32(args, argc, 1), Arg_GetInt32(args, argc, 0));
}
}  // namespace

void Event_User(QBObjectBase* self, QBObjectBase* other, int32_t n) {
    CInstance* instance = AsInstance(self);
    if (!instance) return;
    // A struct as other (a method's bound self) cannot be an event's other: the instance stands in.
    CInstance* with = AsInstance(other);
    PerformEvent(instance, with ? with : instance, kEventOther, kOtherUserFirst + n);
}

void EventFunctions_Register() {
    Builtin_Register("event_user", F_EventUser, 1);
    Builtin_Register("event_perform_async", F_EventPerformAsync, 2);
}
