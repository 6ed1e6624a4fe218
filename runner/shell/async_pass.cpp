/*
 * Runs one asynchronous pass: queued calls first, then the HTTP request list, where an active
 * request is polled and, by its state, reported as progress or finished and deleted. Both paths
 * publish a result map, send the event to sequences and then instances, and destroy the map. The
 * two locks are held for the whole walk, so handlers run under them.
 */
#include "runner/shell/async_pass.h"

#include <mutex>

#include "runner/core/async/async_load.h"
#include "runner/core/async/http_request.h"
#include "runner/core/async/queued_calls.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/engine_exception.h"
#include "runner/net/http_client.h"
#include "runner/shell/event_pass_rule.h"
#include "runner/shell/room.h"
#include "runner/shell/sequence_hooks.h"

namespace {

bool IsAsyncNumber(int32_t number) {
    return (number >= kAsyncFirst && number <= 64) || (number >= 66 && number <= kAsyncSystem) ||
           number == kAsyncAudioPlaybackEnded;
}

void DeliverMap(int32_t number) {
    HandleAsyncEvent(number);
    const int32_t map = AsyncLoad_GetMapId();
    if (map >= 0) DsMap_Destroy(map);
    AsyncLoad_SetMapId(-1);
}

void Progress(HTTP_REQ_CONTEXT* r) {
    AsyncLoad_SetMapId(DsMap_CreateFromList({{"id", double(r->id), nullptr},
                                             {"status", 1, nullptr},
                                             {"url", 0, r->url.c_str()},
                                             {"contentLength", double(r->contentLength), nullptr},
                                             {"sizeDownloaded", double(r->received), nullptr}}));
    DeliverMap(kAsyncHttp);
}

// Unlinks before the callback and the event, so handlers no longer find this request in the list.
// Without a complete callback, or with a number below kAsyncFirst, no event is sent, yet the map
// and the request are still freed.
void Finish(HTTP_REQ_CONTEXT* r) {
    HttpRequests_Unlink(r);
    AsyncLoad_SetMapId(-1);
    int32_t load = -1;
    const int32_t number = r->complete ? r->complete(r, r->userData, &load) : 0;
    AsyncLoad_SetMapId(load);
    if (number >= kAsyncFirst) HandleAsyncEvent(number);
    const int32_t map = AsyncLoad_GetMapId();
    if (map >= 0) DsMap_Destroy(map);
    AsyncLoad_SetMapId(-1);
    if (r->cleanup) r->cleanup(r);
    delete r;
}

}  // namespace

void HandleAsyncEvent(int32_t number) {
    if (!IsAsyncNumber(number)) return;
    Sequences_PerformRoomEvent(Room_Current(), kEventOther, number);
    const int64_t stamp = EventPass_NextStamp();
    EventPass_ForEach(kEventOther, number, stamp, [&](CInstance* i) {
        // The try sits inside the callback, so an exception from one instance is handled there and
        // does not unwind the loop.
        try {
            PerformObjectEventDirect(i, i, i->objectIndex, kEventOther, number);
        } catch (const QBVHLException& e) {
            Exception_HandleUncaught(e);
        }
    });
}

void HandleAsyncQueue() {
    HTTP_ReapThreads();
    std::lock_guard httpHold(HttpMutex());
    DsMutexHold dsHold;
    Async_RunQueuedCalls();
    // Requests made by the events of this pass wait for the next one, so a handler that posts again
    // cannot keep the pass going.
    HTTP_REQ_CONTEXT* last = HttpRequests_Tail();
    HTTP_REQ_CONTEXT* r = HttpRequests_Head();
    while (r) {
        // Read before the request is handled, because Finish deletes r.
        HTTP_REQ_CONTEXT* next = r == last ? nullptr : r->next;
        if (r->active) {
            if (r->poll) r->poll(r);
            if (r->state == kHttpStateInProgress && r->complete) Progress(r);
            else if (r->state == kHttpStateDone) Finish(r);
        }
        r = next;
    }
}
