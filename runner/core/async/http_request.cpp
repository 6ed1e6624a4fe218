/*
 * Keeps the listed requests as a singly linked list whose head and tail pointers live in the core
 * state. A request is built unlisted, gets its id when HttpRequests_Add links it, and leaves
 * through unlinking, removal or the final clear. The functions that change the list hold HttpMutex
 * and call one another under it, so they rely on that mutex being re-entrant.
 */
#include "runner/core/async/http_request.h"

#include <cstring>

#include "runner/core/core_state.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"

namespace {
CoreState& RequestCore() { return Core_State(); }
}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* text, int32_t size, HttpCompletion completeFn,
                                   HttpRequestHook cleanupFn, void* user)
    : userData(user), complete(completeFn), cleanup(cleanupFn) {
    if (text) url = text;
    GrowData(size);
    std::lock_guard hold(HttpMutex());
    DsMutexHold dsHold;
    headersMap = DsMap_Create();
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    std::lock_guard hold(HttpMutex());
    if (headersMap != -1) {
        DsMutexHold dsHold;
        DsMap_Destroy(headersMap);
        headersMap = -1;
    }
}

void HTTP_REQ_CONTEXT::GrowData(int32_t size) {
    // Also catches a size of zero or less, since dataSize starts at 0: data then stays null.
    if (size <= dataSize) return;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[size_t(size)]);
    if (dataSize > 0) std::memcpy(grown.get(), data.get(), size_t(dataSize));
    // Only the new tail is filled: growing from 4 to 10 bytes copies bytes 0 to 3 and sets 4 to 9.
    std::memset(grown.get() + dataSize, 0xFF, size_t(size - dataSize));
    data = std::move(grown);
    dataSize = size;
}

Mutex& HttpMutex() {
    static Mutex mutex("HttpMutex");
    return mutex;
}

int32_t HttpRequests_Add(HTTP_REQ_CONTEXT* request, bool append) {
    std::lock_guard hold(HttpMutex());
    CoreState& core = RequestCore();
    request->id = core.nextRequestId.fetch_add(1, std::memory_order_relaxed);
    // An append to an empty list has no tail to follow, so it falls back to the head pointer like
    // an insertion at the front.
    HTTP_REQ_CONTEXT** link = append && core.requestsTail ? &core.requestsTail->next : &core.requests;
    request->next = *link;
    *link = request;
    if (!request->next) core.requestsTail = request;
    return request->id;
}

HTTP_REQ_CONTEXT* HttpRequests_Head() { return RequestCore().requests; }

HTTP_REQ_CONTEXT* HttpRequests_Tail() { return RequestCore().requestsTail; }

HTTP_REQ_CONTEXT* HttpRequests_Find(int32_t id) {
    std::lock_guard hold(HttpMutex());
    for (HTTP_REQ_CONTEXT* r = RequestCore().requests; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

bool HttpRequests_Unlink(HTTP_REQ_CONTEXT* request) {
    std::lock_guard hold(HttpMutex());
    CoreState& core = RequestCore();
    HTTP_REQ_CONTEXT* previous = nullptr;
    // The walk holds the address of the pointer that leads to each entry, so removing the head
    // needs no case of its own. previous trails one entry behind to become the new tail, or null
    // when the list empties.
    for (HTTP_REQ_CONTEXT** link = &core.requests; *link; previous = *link, link = &(*link)->next) {
        if (*link != request) continue;
        *link = request->next;
        if (core.requestsTail == request) core.requestsTail = previous;
        request->next = nullptr;
        return true;
    }
    return false;
}

void HttpRequests_Remove(HTTP_REQ_CONTEXT* request) {
    std::lock_guard hold(HttpMutex());
    HttpRequests_Unlink(request);
    delete request;
}

void HttpRequests_FreeAll() {
    std::lock_guard hold(HttpMutex());
    while (HTTP_REQ_CONTEXT* r = RequestCore().requests) {
        // The request leaves the list before its hook runs, and the head is read afresh each
        // round, so the hook may change the list. It must not delete the request, which happens
        // below.
        RequestCore().requests = r->next;
        if (!r->next) RequestCore().requestsTail = nullptr;
        r->next = nullptr;
        if (r->cleanup) r->cleanup(r);
        delete r;
    }
}
