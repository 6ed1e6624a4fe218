#pragma once
// Asynchronous events that are complete when posted (audio status, image loads, event_perform_async):
// each becomes a finished request of the request list, so the frame's asynchronous pass delivers it
// in posting order with the other requests, the map as async_load, and destroys the map afterwards.
// Any thread may post.
#include <cstdint>
#include <vector>

struct AsyncEventRecord {
    int32_t map = -1;
    int32_t eventType = 0;
};

void AsyncEvent_Post(int32_t map, int32_t eventType);
// Takes every posted event not delivered yet off the list, oldest first; the caller then owns the
// maps. For callers that deliver posted events themselves instead of running the pass.
std::vector<AsyncEventRecord> AsyncEvent_Drain();
