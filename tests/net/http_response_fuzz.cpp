// A hostile HTTP server over loopback: the input is its whole answer to a GET (status line, header
// lines, body), read by a request's own transfer as a request thread runs it. Headers of any shape
// land in the headers map or are skipped, and the status and body are taken, never a read outside
// a buffer. Redirects are turned off in the input (the target would leave loopback to follow them).
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "runner/core/base/console.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/net/curl_library.h"
#include "runner/net/http_client.h"
#include "tests/net/fuzz_stream_pair.h"

namespace {

std::mutex g_lock;
std::string g_answer;

// Every connection gets the current answer after its request's head, then is closed.
void Serve(int listener) {
    for (;;) {
        const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        fuzznet::ReadHead(peer);
        std::string answer;
        {
            std::lock_guard hold(g_lock);
            answer = g_answer;
        }
        for (size_t at = 0; at < answer.size();) {
            const ssize_t sent = send(peer, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;  // the fuzzer's alarm
            if (sent <= 0) break;
            at += size_t(sent);
        }
        shutdown(peer, SHUT_WR);
        fuzznet::ReadHead(peer);  // until the client has closed its end
        close(peer);
    }
}

uint16_t ServerPort() {
    static const uint16_t port = [] {
        uint16_t p = 0;
        std::thread(Serve, fuzznet::ListenOnLoopback(&p)).detach();
        return p;
    }();
    return port;
}

// "Location" in any case becomes another name: a redirect would reach for other hosts.
std::string WithoutRedirects(std::string text) {
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t at = lower.find("location"); at != std::string::npos; at = lower.find("location", at + 1)) text[at + 7] = 'X';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static const bool ready = Curl_Library() && Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) std::abort();
    const std::string url = "http://127.0.0.1:" + std::to_string(ServerPort()) + "/fuzz";
    {
        std::lock_guard hold(g_lock);
        g_answer = WithoutRedirects(std::string(reinterpret_cast<const char*>(data), size));
    }
    HTTP_SetStallTimeout(2);
    auto* request = new HTTP_REQ_CONTEXT_CURL(url.c_str(), kHttpInitialDataSize);
    request->connectTimeout = 5000;
    HTTP_RunTransfer(request);
    if (request->received.load() > request->dataSize) std::abort();
    delete request;
    return 0;
}
