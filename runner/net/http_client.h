#pragma once
// HTTP and HTTPS requests over libcurl: one transfer per request on a thread of its own, at most
// eight at once; later requests wait on the request list (oldest first) until a thread is free.
// The thread table is touched on the main thread only (the start functions and the reaper).
// TLS peer and host verification are always on.
#include <atomic>
#include <cstdint>
#include <string>

#include "runner/core/async/http_request.h"

constexpr int kHttpMaxThreads = 8;
constexpr int32_t kHttpInitialDataSize = 131072;
constexpr int32_t kHttpErrorTextSize = 512;

enum class HttpMethod { Get, Post, Full };

struct HTTP_REQ_CONTEXT_CURL : HTTP_REQ_CONTEXT {
    using HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT;
    HttpMethod method = HttpMethod::Get;  // Full: verb, headers and cookies from the FULL record
    int32_t bodyLength = 0;               // bytes of body sent
    int32_t connectTimeout = 0;           // milliseconds the connect may take
    // The body to send (POST and FULL), apart from data, where the response lands.
    std::string body;
    // "<operation>: <libcurl's text>\n", at most 511 bytes; empty while nothing failed. Written by
    // the request's thread, read by the reaper after that thread ended.
    std::string errorText;
    // Set by the thread as its last act; set by the main thread to stop the transfer.
    std::atomic<bool> threadEnded{false};
    std::atomic<bool> abort{false};  // the transfer's callbacks stop it when set (main thread writes, transfer reads)
};

struct HTTP_REQ_CONTEXT_FULL : HTTP_REQ_CONTEXT_CURL {
    using HTTP_REQ_CONTEXT_CURL::HTTP_REQ_CONTEXT_CURL;
    std::string verb;        // the method sent as it stands ("GET", "PUT"...)
    std::string headers;     // lines of "Name: value", each ending in CR LF
    bool noCookies = false;  // as asked; transfers never switch libcurl's cookie engine on in any case
};

// Each lists a new request at the head of the list and returns its id, or -1 when no request could
// be made (nothing is listed then). A request that finds no free thread waits (state 9 GET, 8 POST,
// 10 FULL); one whose thread cannot start is delivered as failed.
int32_t HTTP_Get(const char* url, HttpCompletion complete, HttpRequestHook cleanup, void* userData,
                 int32_t connectTimeoutMs);
int32_t HTTP_Post(const char* url, const char* body, HttpCompletion complete, HttpRequestHook cleanup,
                  void* userData, int32_t connectTimeoutMs);
// bodyLength < 0: body is text up to its terminator; otherwise exactly bodyLength bytes (body may be
// null for none).
int32_t HTTP_Request(const char* url, const char* method, const char* headers, const void* body,
                     HttpCompletion complete, HttpRequestHook cleanup, void* userData, int32_t connectTimeoutMs,
                     int32_t bodyLength, bool noCookies);

// Once per frame before the asynchronous pass: requests whose threads ended become done (their
// error text printed as "HttpError:%s\n" when the log flag is set), and a freed thread starts the
// oldest waiting request.
void HTTP_ReapThreads();
// Stops every running transfer, waits for its thread and empties the table (game end). The requests
// stay listed.
void HTTP_StopAll();
// The number of running request threads.
int HTTP_RunningThreads();

// The connect time-out in milliseconds new requests of the built-ins and sprite loads take: 60,000
// at start; set values are clamped to 1..600,000.
int32_t HTTP_ConnectTimeout();
void HTTP_SetConnectTimeout(int32_t ms);

// A transfer that receives nothing for this many seconds fails (60 at start; clamped to 1..3,600),
// so a stalled peer cannot hold one of the eight threads for ever.
int32_t HTTP_StallTimeout();
void HTTP_SetStallTimeout(int32_t seconds);

// The HTTP built-ins set it; the reaper prints request errors while it is set.
void HTTP_SetLogErrors(bool log);

// Adds every "Name: value" line of text (CR and LF separated) to the request's headers map as
// strings; the first of repeated names wins. Under "DsMutex".
void HTTP_ParseResponseHeaders(HTTP_REQ_CONTEXT* request, const std::string& text);
// The transfer of one request (the thread body): sends it, reads the response into data and ends
// with threadEnded set.
void HTTP_RunTransfer(HTTP_REQ_CONTEXT_CURL* request);
// Writes "%s: %s\n" (operation, message) into the request's error text, cut to 511 bytes.
void HTTP_FormatError(HTTP_REQ_CONTEXT_CURL* request, const char* operation, const char* message);
