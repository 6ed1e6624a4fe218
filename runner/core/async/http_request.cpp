#include "runner/core/async/http_request.h"

#include <cstring>

#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"

namespace {
HTTP_REQ_CONTEXT* g_head = nullptr;
// Request ids are shared by every kind of request, as game code compares them with one "id" key.
std::atomic<int32_t> g_nextId{0};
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
    if (size <= dataSize) return;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[size_t(size)]);
    if (dataSize > 0) std::memcpy(grown.get(), data.get(), size_t(dataSize));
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
    request->id = g_nextId.fetch_add(1, std::memory_order_relaxed);
    HTTP_REQ_CONTEXT** link = &g_head;
    if (append)
        while (*link) link = &(*link)->next;
    request->next = *link;
    *link = request;
    return request->id;
}

HTTP_REQ_CONTEXT* HttpRequests_Head() { return g_head; }

HTTP_REQ_CONTEXT* HttpRequests_Find(int32_t id) {
    std::lock_guard hold(HttpMutex());
    for (HTTP_REQ_CONTEXT* r = g_head; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

bool HttpRequests_Unlink(HTTP_REQ_CONTEXT* request) {
    std::lock_guard hold(HttpMutex());
    for (HTTP_REQ_CONTEXT** link = &g_head; *link; link = &(*link)->next) {
        if (*link != request) continue;
        *link = request->next;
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
    while (HTTP_REQ_CONTEXT* r = g_head) {
        g_head = r->next;
        r->next = nullptr;
        if (r->cleanup) r->cleanup(r);
        delete r;
    }
}
