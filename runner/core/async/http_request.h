#pragma once
// The pending request list the asynchronous pass walks: HTTP transfers, dialogs and posted events
// alike. The list is shared with the threads that finish requests, so every read and change of it
// and of a listed request's state holds "HttpMutex".
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct HTTP_REQ_CONTEXT;

// Builds the result map of a finished request, stores its index through asyncLoad and answers the
// asynchronous event number to deliver (below 60: none).
using HttpCompletion = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
using HttpRequestHook = void (*)(HTTP_REQ_CONTEXT* request);

constexpr int32_t kHttpStatePending = 1;
constexpr int32_t kHttpStateInProgress = 3;
constexpr int32_t kHttpStateDone = 7;

struct HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT();
    virtual ~HTTP_REQ_CONTEXT() = default;
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;
    std::string url;
    void* userData = nullptr;
    HttpCompletion completion = nullptr;
    HttpRequestHook cleanup = nullptr;
    HttpRequestHook perFrame = nullptr;
    bool ready = true;
    int32_t state = kHttpStatePending;
    int32_t id = -1;
    int32_t status = 200;
    int64_t bytesReceived = 0;
    int64_t totalSize = -1;
    // The answer as the finishing side left it (bytes, possibly with inner zeros).
    std::string answer;
};

// "HttpMutex", made on first use.
std::recursive_mutex& HttpMutex();

// Appends the request to the list (order of making) with the next request id and returns the id.
// The list owns it from now on.
int32_t HttpRequests_Add(HTTP_REQ_CONTEXT* request);
// The first listed request, or null; walk on with `next`. Hold HttpMutex while walking.
HTTP_REQ_CONTEXT* HttpRequests_Head();
HTTP_REQ_CONTEXT* HttpRequests_Find(int32_t id);
// Takes the request off the list without deleting it; false when it is not listed.
bool HttpRequests_Unlink(HTTP_REQ_CONTEXT* request);
// Deletes every listed request (game end).
void HttpRequests_FreeAll();
