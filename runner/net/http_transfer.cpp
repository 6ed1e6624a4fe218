// One request's transfer on its own thread. The thread writes only its own request: the atomics the
// main thread reads while it runs (state, received, contentLength, statusCode), and data and the
// error text, which the main thread reads only after the thread ended.
#include "runner/net/curl_library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runner/net/http_client.h"
#include "runner/net/http_url.h"

namespace {

constexpr long kReadChunk = 32768;
// The body is made ready up to this much from its announced length; past it the body grows as bytes
// arrive, so a length announced but never sent costs nothing.
constexpr int64_t kPreallocLimit = int64_t(4) << 20;
constexpr long kMaxRedirects = 10;
constexpr const char* kUserAgent = "Varnholt HTTP";

struct Transfer {
    HTTP_REQ_CONTEXT_CURL* request = nullptr;  // the request being transferred; its data takes the body
    CURL* curl = nullptr;  // the easy handle, owned by the transfer's thread
    std::string headerText;  // the header lines of the latest response
    int32_t status = -1;     // from the latest status line; -1 while none arrived
    bool headersDone = false;  // HeadersDone ran for this response: the status and headers are handed on once
};

struct EasyDeleter {
    void operator()(CURL* c) const { Curl().easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

// The response's headers are in: keep them, announce the length and mark the body as arriving.
void HeadersDone(Transfer* t) {
    if (t->headersDone || t->status < 0) return;
    t->headersDone = true;
    HTTP_REQ_CONTEXT_CURL* r = t->request;
    r->statusCode = t->status;
    HTTP_ParseResponseHeaders(r, t->headerText);
    curl_off_t length = -1;
    if (Curl().easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0 &&
        length < INT32_MAX) {
        r->contentLength = int32_t(length);
        r->GrowData(int32_t(std::min<int64_t>(length + 1, kPreallocLimit)));
    }
    r->state = kHttpStateInProgress;
}

size_t OnHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    const std::string line(bytes, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after an interim answer or a redirect): only the last one counts.
        t->headerText.clear();
        const size_t space = line.find(' ');
        t->status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        return length;
    }
    t->headerText += line;
    return length;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    HTTP_REQ_CONTEXT_CURL* r = t->request;
    if (r->abort.load(std::memory_order_relaxed)) return 0;
    HeadersDone(t);
    const int64_t length = int64_t(size * count);
    const int64_t received = r->received.load(std::memory_order_relaxed);
    // The game's buffers are 32-bit: a body that would pass 2 GiB fails the transfer instead.
    if (received + length >= INT32_MAX) return 0;
    if (received + length > r->dataSize) {
        int64_t grown = r->dataSize;
        // Grown by half at a time: a body of unannounced length is copied a bounded number of times.
        while (grown < received + length) grown += grown / 2 + 1;
        r->GrowData(int32_t(std::min<int64_t>(grown, INT32_MAX - 1)));
    }
    std::memcpy(r->data.get() + received, bytes, size_t(length));
    r->received.store(int32_t(received + length), std::memory_order_relaxed);
    return size_t(length);
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->request->abort.load(std::memory_order_relaxed) ? 1 : 0;
}

// Which step of a request failed, in the names the error texts use.
const char* FailedStep(Transfer* t) {
    if (t->headersDone) return "InternetReadFile";
    curl_off_t connected = 0;
    Curl().easy_getinfo(t->curl, CURLINFO_CONNECT_TIME_T, &connected);
    return connected > 0 ? "HttpSendRequest" : "InternetConnect";
}

// The header list of a FULL request: its own lines, and no header libcurl would add on its own.
curl_slist* FullHeaders(const HTTP_REQ_CONTEXT_FULL* r) {
    curl_slist* list = nullptr;
    bool contentType = false;
    size_t start = 0;
    while (start < r->headers.size()) {
        size_t end = r->headers.find_first_of("\r\n", start);
        if (end == std::string::npos) end = r->headers.size();
        const std::string line = r->headers.substr(start, end - start);
        if (!line.empty()) {
            list = Curl().slist_append(list, line.c_str());
            if (strncasecmp(line.c_str(), "Content-Type:", 13) == 0) contentType = true;
        }
        start = end + 1;
    }
    // An empty "Name:" line makes libcurl leave that header out: no form type and no "Expect: 100-continue" wait
    // are added to what the game asked for.
    if (!contentType) list = Curl().slist_append(list, "Content-Type:");
    return Curl().slist_append(list, "Expect:");
}

// Sets the method and body; false when a setting was refused.
bool SetMethod(Transfer* t, curl_slist** headers) {
    HTTP_REQ_CONTEXT_CURL* r = t->request;
    CURL* c = t->curl;
    bool ok = true;
    const auto sendBody = [&] {
        ok &= Curl().easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size())) == CURLE_OK;
        ok &= Curl().easy_setopt(c, CURLOPT_POSTFIELDS, r->body.data()) == CURLE_OK;
    };
    switch (r->method) {
        case HttpMethod::Get:
            ok &= Curl().easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK;
            r->state = kHttpStateSent;
            break;
        case HttpMethod::Post:
            *headers = Curl().slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
            *headers = Curl().slist_append(*headers, "Expect:");
            sendBody();
            r->state = kHttpStateSent;
            break;
        case HttpMethod::Full: {
            auto* full = static_cast<HTTP_REQ_CONTEXT_FULL*>(r);
            *headers = FullHeaders(full);
            if (!full->body.empty()) sendBody();
            else if (full->verb == "HEAD") ok &= Curl().easy_setopt(c, CURLOPT_NOBODY, 1L) == CURLE_OK;
            ok &= Curl().easy_setopt(c, CURLOPT_CUSTOMREQUEST, full->verb.c_str()) == CURLE_OK;
            if (full->verb == "POST") r->state = kHttpStateSentPost;
            else if (full->verb == "GET") r->state = kHttpStateSent;
            break;
        }
    }
    if (*headers) ok &= Curl().easy_setopt(c, CURLOPT_HTTPHEADER, *headers) == CURLE_OK;
    return ok;
}

void Run(HTTP_REQ_CONTEXT_CURL* r) {
    UrlParts parts;
    // Requests that never reach a server have no HTTP status to report.
    if (!HTTP_CrackUrl(r->url.c_str(), &parts)) {
        HTTP_FormatError(r, "InternetConnect", "the URL could not be parsed");
        r->statusCode = 0;
        return;
    }
    std::unique_ptr<CURL, EasyDeleter> curl(Curl().easy_init());
    if (!curl) {
        HTTP_FormatError(r, "HttpOpenRequest", "no transfer could be made");
        r->statusCode = 0;
        return;
    }
    Transfer t;
    t.request = r;
    t.curl = curl.get();
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string url = UrlParts_TransferUrl(parts);
    bool ok = Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK;
    // Only HTTP(S), redirects included: a URL or a Location header cannot reach file: or other schemes.
    ok &= Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(r->connectTimeout)) == CURLE_OK;
    // A peer that stops sending (or never answers) fails the transfer, so it frees its thread.
    ok &= Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(HTTP_StallTimeout())) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_BUFFERSIZE, kReadChunk) == CURLE_OK;
    // Many threads: libcurl must not use signals for its time-outs, which would hit any thread.
    ok &= Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!parts.user.empty()) ok &= Curl().easy_setopt(c, CURLOPT_USERNAME, parts.user.c_str()) == CURLE_OK;
    if (!parts.password.empty()) ok &= Curl().easy_setopt(c, CURLOPT_PASSWORD, parts.password.c_str()) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_HEADERDATA, &t) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &t) == CURLE_OK;
    ok &= Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    curl_slist* headerList = nullptr;
    ok &= SetMethod(&t, &headerList);
    std::unique_ptr<curl_slist, ListDeleter> headers(headerList);
    if (!ok) {
        HTTP_FormatError(r, "HttpOpenRequest", "the request could not be set up");
        r->statusCode = 0;
        return;
    }
    const CURLcode result = Curl().easy_perform(c);
    HeadersDone(&t);
    // No status line read: there is no HTTP status to report.
    if (t.status < 0) r->statusCode = 0;
    if (result != CURLE_OK && !r->abort.load(std::memory_order_relaxed))
        HTTP_FormatError(r, FailedStep(&t), errorBuffer[0] ? errorBuffer : Curl().easy_strerror(result));
}

}  // namespace

void HTTP_RunTransfer(HTTP_REQ_CONTEXT_CURL* request) {
    Run(request);
    request->threadEnded.store(true, std::memory_order_release);
}
