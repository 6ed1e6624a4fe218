/*
 * Wraps an event that is already complete in a request, so it travels in the same list as the
 * others. The record hangs on the request's userData: HandOver passes on its map and event type,
 * and CleanUp destroys what is left. AsyncEvent_Drain bypasses both and copies the records out,
 * using HandOver's address as the mark of the requests posted here.
 */
#include "runner/core/async/async_events.h"

#include <mutex>

#include "runner/core/async/http_request.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/ds/ds_map_engine.h"

namespace {

int32_t HandOver(HTTP_REQ_CONTEXT*, void* userData, int32_t* asyncLoad) {
    auto* info = static_cast<AsyncEventRecord*>(userData);
    *asyncLoad = info->map;
    // Marks the map as passed on, so CleanUp does not destroy it a second time.
    info->map = -1;
    return info->eventType;
}

// The pass has destroyed the delivered map already (info->map is -1 then); a map never delivered
// goes here.
void CleanUp(HTTP_REQ_CONTEXT* request) {
    auto* info = static_cast<AsyncEventRecord*>(request->userData);
    if (info->map >= 0) DsMap_Destroy(info->map);
    if (info->buffer >= 0) Buffer_Destroy(info->buffer);
    delete info;
    request->userData = nullptr;
}

}  // namespace

void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t eventType) {
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, HandOver, CleanUp, new AsyncEventRecord{map, eventType, buffer});
    // Set before the request joins the list, where other threads can reach it.
    request->state = kHttpStateDone;
    HttpRequests_Add(request, true);
}

void AsyncEvent_Post(int32_t map, int32_t eventType) { AsyncEvent_PostWithBuffer(map, -1, eventType); }

std::vector<AsyncEventRecord> AsyncEvent_Drain() {
    // Held for the whole walk, so the links cannot change between two steps.
    std::lock_guard hold(HttpMutex());
    std::vector<AsyncEventRecord> out;
    HTTP_REQ_CONTEXT* r = HttpRequests_Head();
    while (r) {
        // Read before r may be removed, since its link cannot be relied on afterwards.
        HTTP_REQ_CONTEXT* next = r->next;
        if (r->complete == HandOver) {
            auto* info = static_cast<AsyncEventRecord*>(r->userData);
            out.push_back(*info);
            // Only the record is freed; the map and buffer ids live on in the copy.
            delete info;
            r->userData = nullptr;
            HttpRequests_Remove(r);
        }
        r = next;
    }
    return out;
}
