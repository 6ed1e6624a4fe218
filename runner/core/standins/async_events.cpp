/*
 * Posted events wait in one shared vector; draining swaps it for an empty one and hands the old
 * contents out.
 */
#include "runner/core/standins/async_events.h"

#include <utility>

namespace {
std::vector<AsyncEventRecord>& Queue() {
    static std::vector<AsyncEventRecord> queue;
    return queue;
}
}  // namespace

void AsyncEvent_Post(int32_t map, int32_t eventType) { Queue().push_back({map, eventType}); }

std::vector<AsyncEventRecord> AsyncEvent_Drain() { return std::exchange(Queue(), {}); }
