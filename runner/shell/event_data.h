#pragma once
// `event_data`: the ds_map that describes the event being delivered (skeleton events, gestures),
// -1 outside such an event. The one record every producer sets around its event.
#include <cstdint>

int32_t EventData_Get();
void EventData_Set(int32_t map);
