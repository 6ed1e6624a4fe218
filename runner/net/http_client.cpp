/*
 * Starts HTTP requests and bounds how many run at once. A start function fills in a request, lists
 * it and gives it a thread, or marks it waiting when the table is full. HTTP_ReapThreads, called
 * again and again, joins ended threads, marks their requests done and passes free slots to waiting
 * ones. A transfer signals its end through threadEnded and is told to stop through abort.
 */
#include "runner/net/http_client.h"

#include "runner/net/curl_library.h"
#include "runner/net/network_state.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "runner/core/base/console.h"

namespace {

struct RunningTransfer {
    std::thread thread;              // runs HTTP_RunTransfer; joined by the reaper once the request says it ended
    HTTP_REQ_CONTEXT_CURL* request;  // not owned: the request list keeps it
};

// Destroying a joinable std::thread terminates the process, so an entry must be joined before it
// is removed or the table is destroyed.
std::vector<RunningTransfer>& Table() {
    static std::vector<RunningTransfer> table;
    return table;
}

constexpr int32_t kMaxConnectTimeoutMs = 600000;
HttpClientState& Http() { return Network_State().http; }

// libcurl's process-wide set-up, once; false when it failed.
bool ClientReady() {
    // The library test must come first, because Curl() dereferences what Curl_Library() returns.
    // The static keeps a failure too: later requests fail without another attempt.
    static const bool ready = Curl_Library() && Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// A request that cannot run is delivered as failed, so the id handed out always gets its event.
void Fail(HTTP_REQ_CONTEXT_CURL* r, const char* operation, const char* message) {
    Console_Printf("%s: %s\n", operation, message);
    HTTP_FormatError(r, operation, message);
    r->statusCode = 0;
    r->state = kHttpStateDone;
}

// False when every thread is taken (nothing starts then).
bool StartThread(HTTP_REQ_CONTEXT_CURL* r) {
    if (int(Table().size()) >= kHttpMaxThreads) return false;
    // Set before the thread exists, because the transfer writes its own progress into state;
    // setting it afterwards could overwrite a later stage.
    r->state = kHttpStatePending;
    try {
        Table().push_back({std::thread(HTTP_RunTransfer, r), r});
    } catch (const std::system_error& e) {
        Fail(r, "Create Http Thread", e.what());
    }
    // Also true when the thread could not be created: Fail has already finished that request, and
    // false would make Start put it back to waiting.
    return true;
}

int32_t Start(HTTP_REQ_CONTEXT_CURL* r, int32_t waitingState) {
    const int32_t id = HttpRequests_Add(r, false);
    if (!ClientReady()) Fail(r, "InternetOpen", "the HTTP client could not be initialised");
    else if (!StartThread(r)) r->state = waitingState;
    return id;
}

bool IsWaiting(int32_t state) {
    return state == kHttpStateWaitingPost || state == kHttpStateWaitingGet || state == kHttpStateWaitingFull;
}

// The oldest waiting request: HTTP requests go in at the head, so the last one in list order.
HTTP_REQ_CONTEXT_CURL* OldestWaiting() {
    std::lock_guard hold(HttpMutex());
    HTTP_REQ_CONTEXT_CURL* found = nullptr;
    for (HTTP_REQ_CONTEXT* r = HttpRequests_Head(); r; r = r->next) {
        if (!r->active || !IsWaiting(r->state)) continue;
        // Each match replaces the one before. With waiting requests 7, 6, 5 in order from the
        // head, 5 is returned. The cast passes over list entries of other request types.
        if (auto* curl = dynamic_cast<HTTP_REQ_CONTEXT_CURL*>(r)) found = curl;
    }
    return found;
}

}  // namespace

int32_t HTTP_Get(const char* url, HttpCompletion complete, HttpRequestHook cleanup, void* userData,
                 int32_t connectTimeoutMs) {
    auto* r = new HTTP_REQ_CONTEXT_CURL(url, kHttpInitialDataSize, complete, cleanup, userData);
    r->method = HttpMethod::Get;
    r->connectTimeout = connectTimeoutMs;
    return Start(r, kHttpStateWaitingGet);
}

int32_t HTTP_Post(const char* url, const char* body, HttpCompletion complete, HttpRequestHook cleanup,
                  void* userData, int32_t connectTimeoutMs) {
    auto* r = new HTTP_REQ_CONTEXT_CURL(url, kHttpInitialDataSize, complete, cleanup, userData);
    r->method = HttpMethod::Post;
    r->connectTimeout = connectTimeoutMs;
    if (body) r->body = body;
    r->bodyLength = int32_t(r->body.size());
    return Start(r, kHttpStateWaitingPost);
}

int32_t HTTP_Request(const char* url, const char* method, const char* headers, const void* body,
                     HttpCompletion complete, HttpRequestHook cleanup, void* userData, int32_t connectTimeoutMs,
                     int32_t bodyLength, bool noCookies) {
    auto* r = new HTTP_REQ_CONTEXT_FULL(url, kHttpInitialDataSize, complete, cleanup, userData);
    r->method = HttpMethod::Full;
    r->connectTimeout = connectTimeoutMs;
    if (body && bodyLength < 0) r->body = static_cast<const char*>(body);
    else if (body && bodyLength > 0) r->body.assign(static_cast<const char*>(body), size_t(bodyLength));
    // Taken from the stored body, not the argument: "abc" passed with length -1 gives 3, and a
    // length of 0 gives 0 even when body is not null.
    r->bodyLength = int32_t(r->body.size());
    if (method) r->verb = method;
    if (headers) r->headers = headers;
    r->noCookies = noCookies;
    return Start(r, kHttpStateWaitingFull);
}

void HTTP_ReapThreads() {
    std::vector<RunningTransfer>& table = Table();
    for (size_t i = 0; i < table.size();) {
        HTTP_REQ_CONTEXT_CURL* r = table[i].request;
        // Pairs with the release store at the end of HTTP_RunTransfer, so the error text and data
        // written by the thread are visible here.
        if (!r->threadEnded.load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        table[i].thread.join();
        if (!r->errorText.empty() && Http().logErrors) Console_Printf("HttpError:%s\n", r->errorText.c_str());
        // Written after the join, when the transfer can no longer store a state of its own over
        // it.
        r->state = kHttpStateDone;
        // The last entry fills the gap and i stays put, so the moved entry is checked next: with
        // three entries and slot 0 ended, entry 2 lands in slot 0 and the size drops to 2. The
        // join above is required first, as assigning to a joinable std::thread terminates.
        table[i] = std::move(table.back());
        table.pop_back();
    }
    while (int(table.size()) < kHttpMaxThreads) {
        HTTP_REQ_CONTEXT_CURL* waiting = OldestWaiting();
        if (!waiting) break;
        // Whether the thread starts or Fail ends the request, its state stops being a waiting one,
        // so the loop moves on to another request.
        StartThread(waiting);
    }
}

void HTTP_StopAll() {
    // All transfers are flagged before the first join, so they wind down side by side instead of
    // one after another.
    for (RunningTransfer& t : Table()) t.request->abort = true;
    for (RunningTransfer& t : Table()) {
        t.thread.join();
        t.request->state = kHttpStateDone;
    }
    Table().clear();
}

int HTTP_RunningThreads() { return int(Table().size()); }

void HTTP_SetLogErrors(bool log) { Http().logErrors = log; }

int32_t HTTP_ConnectTimeout() { return Http().connectTimeoutMs; }
void HTTP_SetConnectTimeout(int32_t ms) { Http().connectTimeoutMs = std::clamp(ms, 1, kMaxConnectTimeoutMs); }

int32_t HTTP_StallTimeout() { return Http().stallTimeoutS.load(); }
// Each transfer reads this on its own thread while setting up its handle, so a change does not
// affect a transfer already past that point.
void HTTP_SetStallTimeout(int32_t seconds) { Http().stallTimeoutS = std::clamp(seconds, 1, 3600); }

void HTTP_FormatError(HTTP_REQ_CONTEXT_CURL* request, const char* operation, const char* message) {
    std::string text = std::string(operation) + ": " + message + "\n";
    // The size counts a terminator: a 600-byte text is cut to 511 bytes, which also drops its
    // closing newline.
    if (text.size() > size_t(kHttpErrorTextSize - 1)) text.resize(size_t(kHttpErrorTextSize - 1));
    request->errorText = std::move(text);
}
