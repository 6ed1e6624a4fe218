#pragma once
// The asynchronous event queue in its least form: a main-thread queue of {map, event number}.
// Nothing drains it yet (the event pass takes it later); the game owns each posted map.
#include <cstdint>
#include <vector>

struct AsyncEventRecord {
    int32_t map = -1;
    int32_t eventType = 0;
};

void AsyncEvent_Post(int32_t map, int32_t eventType);
// Takes every queued event, oldest first.
std::vector<AsyncEventRecord> AsyncEvent_Drain();
