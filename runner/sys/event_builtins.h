#pragma once
// Events game code raises itself: user events run at once, async events are queued.
#include <cstdint>

class QBObjectBase;

// User event n (the Other event 10 + n) of self, run at once with the same other; nothing when self
// is not an instance or its object has no such event; other, when not an instance, becomes self.
// The direct form compiled code calls.
void Event_User(QBObjectBase* self, QBObjectBase* other, int32_t n);

// event_user, event_perform_async.
void EventFunctions_Register();
