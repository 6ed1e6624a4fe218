#include "runner/core/async/async_events.h"

#include <mutex>

#include "runner/core/async/http_request.h"

namespace {

struct PostedEvent final : HTTP_REQ_CONTEXT {
    int32_t map = -1;
    int32_t eventType = 0;
};

int32_t HandOver(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncLoad) {
    auto* posted = static_cast<PostedEvent*>(request);
    *asyncLoad = posted->map;
    posted->map = -1;
    return posted->eventType;
}

}  // namespace

void AsyncEvent_Post(int32_t map, int32_t eventType) {
    auto* posted = new PostedEvent();
    posted->map = map;
    posted->eventType = eventType;
    posted->state = kHttpStateDone;
    posted->completion = HandOver;
    HttpRequests_Add(posted);
}

std::vector<AsyncEventRecord> AsyncEvent_Drain() {
    std::lock_guard hold(HttpMutex());
    std::vector<AsyncEventRecord> out;
    HTTP_REQ_CONTEXT* r = HttpRequests_Head();
    while (r) {
        HTTP_REQ_CONTEXT* next = r->next;
        if (r->completion == HandOver) {
            auto* posted = static_cast<PostedEvent*>(r);
            out.push_back({posted->map, posted->eventType});
            HttpRequests_Unlink(r);
            delete r;
        }
        r = next;
    }
    return out;
}
