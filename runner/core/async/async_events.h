#pragma once
// Asynchronous events that are complete when posted (audio status, image loads, event_perform_async):
// each becomes a finished request appended to the request list, so the frame's asynchronous pass
// delivers it in posting order with the other requests, the map as async_load, and destroys the map
// (and the buffer posted with it) afterwards. Any thread may post, but not while holding "DsMutex":
// a producer builds its map, lets the lock go, then posts.
#include <cstdint>
#include <vector>

struct AsyncEventRecord {
    int32_t map = -1;
    int32_t eventType = 0;
    int32_t buffer = -1;
};

void AsyncEvent_Post(int32_t map, int32_t eventType);
// As AsyncEvent_Post; the buffer is destroyed after the event has been delivered.
void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t eventType);
// Takes every posted event not delivered yet off the list, oldest first; the caller then owns the
// maps and buffers. For callers that deliver posted events themselves instead of running the pass.
std::vector<AsyncEventRecord> AsyncEvent_Drain();
