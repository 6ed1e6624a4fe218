#pragma once
// The pending request list the asynchronous pass walks: HTTP transfers, dialogs and posted events
// alike. Insertion, removal, construction and destruction of requests hold "HttpMutex"; the lock
// order everywhere is "HttpMutex" before "DsMutex".
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "runner/core/mutex.h"

struct HTTP_REQ_CONTEXT;

// Builds the result map of a finished request, stores its index through asyncLoad and answers the
// asynchronous event number to deliver (below 60: none).
using HttpCompletion = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
using HttpRequestHook = void (*)(HTTP_REQ_CONTEXT* request);

constexpr int32_t kHttpStatePending = 1;
constexpr int32_t kHttpStateInProgress = 3;
constexpr int32_t kHttpStateSent = 5;
constexpr int32_t kHttpStateSentPost = 6;
constexpr int32_t kHttpStateDone = 7;
constexpr int32_t kHttpStateWaitingPost = 8;
constexpr int32_t kHttpStateWaitingGet = 9;
constexpr int32_t kHttpStateWaitingFull = 10;

// One entry of the pending request list. The name is the HTTP client's, the list's first user, but
// every asynchronous event travels in one: HTTP transfers (runner/net, sprites loaded from URLs
// among them), dialogs (runner/input) and the events other areas post (async_events.h) are all
// requests here, each completed on the main thread by the asynchronous pass.
struct HTTP_REQ_CONTEXT {
    // dataSize > 0 allocates data filled with 0xFF bytes. The request gets an empty headers map. It
    // is not listed yet: HttpRequests_Add lists it.
    HTTP_REQ_CONTEXT(const char* url = nullptr, int32_t dataSize = 0, HttpCompletion complete = nullptr,
                     HttpRequestHook cleanup = nullptr, void* userData = nullptr);
    // Destroys the headers map; the owner unlinks the request first.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    // Grows data to size bytes (new bytes 0xFF), keeping what it holds; never shrinks.
    void GrowData(int32_t size);

    HTTP_REQ_CONTEXT* next = nullptr;   // the next listed request; null at the tail
    std::unique_ptr<uint8_t[]> data;    // the body received (or the dialog's result); dataSize bytes
    void* userData = nullptr;           // the owner's, passed to complete
    std::string url;                    // the address asked for; empty for dialogs and posted events
    HttpCompletion complete = nullptr;  // builds the result when done; null: nothing delivered
    HttpRequestHook cleanup = nullptr;  // frees the owner's part before the request is deleted
    HttpRequestHook poll = nullptr;     // called each asynchronous pass before the state is read
    bool active = true;                 // false: the pass skips it (its transfer was stopped)
    int32_t id = -1;                    // the request id events carry; -1 until listed
    int32_t headersMap = -1;            // ds_map of the response headers; -1 once destroyed
    int32_t flags = 0;                  // the owner's bits; the list does not read them
    int32_t dataSize = 0;               // bytes of data
    // Written by request threads while the main thread reads them.
    std::atomic<int32_t> state{kHttpStatePending};
    std::atomic<int32_t> statusCode{200};    // HTTP status; 200 until a response says otherwise
    std::atomic<int32_t> received{0};        // body bytes received so far
    std::atomic<int32_t> contentLength{-1};  // the response's Content-Length; -1: unknown
};

// "HttpMutex", made on first use.
Mutex& HttpMutex();

// Lists the request with the next request id and returns the id: appended at the tail (posted
// events, dialogs) or inserted at the head (HTTP requests). The list owns it from now on.
int32_t HttpRequests_Add(HTTP_REQ_CONTEXT* request, bool append = true);
// The first listed request, or null; walk on with `next`. Hold HttpMutex while walking.
HTTP_REQ_CONTEXT* HttpRequests_Head();
// The last listed request, or null.
HTTP_REQ_CONTEXT* HttpRequests_Tail();
HTTP_REQ_CONTEXT* HttpRequests_Find(int32_t id);
// Takes the request off the list without deleting it; false when it is not listed.
bool HttpRequests_Unlink(HTTP_REQ_CONTEXT* request);
// Unlinks the request and deletes it (no completion, no clean-up).
void HttpRequests_Remove(HTTP_REQ_CONTEXT* request);
// Deletes every listed request after its clean-up (game end; running transfers are stopped first).
void HttpRequests_FreeAll();
