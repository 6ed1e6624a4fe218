#include "runner/core/async/http_request.h"

#include <atomic>

namespace {
HTTP_REQ_CONTEXT* g_head = nullptr;
// Request ids are shared by every kind of request, as game code compares them with one "id" key.
std::atomic<int32_t> g_nextId{0};
}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT() = default;

std::recursive_mutex& HttpMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

int32_t HttpRequests_Add(HTTP_REQ_CONTEXT* request) {
    std::lock_guard hold(HttpMutex());
    request->id = g_nextId.fetch_add(1, std::memory_order_relaxed);
    request->next = nullptr;
    HTTP_REQ_CONTEXT** link = &g_head;
    while (*link) link = &(*link)->next;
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

void HttpRequests_FreeAll() {
    std::lock_guard hold(HttpMutex());
    while (HTTP_REQ_CONTEXT* r = g_head) {
        g_head = r->next;
        if (r->cleanup) r->cleanup(r);
        delete r;
    }
}
