/*
 * Collects events in one static vector without locking: both post calls append to it, and draining
 * moves the whole queue out, leaving an empty one.
 */
#include "runner/core/neighbours/async_events.h"

#include <utility>

namespace {
std::vector<AsyncEventRecord>& Queue() {
    static std::vector<AsyncEventRecord> queue;
    return queue;
}
}  // namespace

void AsyncEvent_Post(int32_t map, int32_t eventType) { Queue().push_back({map, eventType, {}}); }

void AsyncEvent_PostList(int32_t eventType, std::vector<AsyncEventValue> list) {
    Queue().push_back({-1, eventType, std::move(list)});
}

std::vector<AsyncEventRecord> AsyncEvent_Drain() { return std::exchange(Queue(), {}); }
