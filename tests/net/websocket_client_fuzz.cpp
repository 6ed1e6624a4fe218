// A hostile WebSocket server answering the client's upgrade over loopback: the input is its answer
// head and what follows (a refusal's body, or frames). With the first byte odd the answer starts
// with a status line and the accept key the client expects, so the rest reaches the frames.
// The connection ends after the input; the client must fail or lose the connection with a message,
// never read outside a buffer, hang or hold memory without end.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "runner/core/base/console.h"
#include "runner/net/net_settings.h"
#include "runner/net/websocket/websocket_client.h"
#include "runner/net/websocket/websocket_upgrade.h"
#include "tests/net/fuzz_stream_pair.h"

namespace {

struct Listener {
    int fd = -1;
    uint16_t port = 0;
};

const Listener& Server() {
    static const Listener listener = [] {
        Listener l;
        l.fd = fuzznet::ListenOnLoopback(&l.port);
        return l;
    }();
    return listener;
}

// Waits up to 10 s for the handle; a client that never connects or never asks is a hang.
bool Ready(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 10000) == 1;
}

std::string Key(const std::string& request) {
    const std::string name = "Sec-WebSocket-Key: ";
    const size_t at = request.find(name);
    if (at == std::string::npos) std::abort();
    const size_t start = at + name.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    if (size < 1) return 0;
    const bool accepted = (data[0] & 1) != 0;
    const Listener& server = Server();
    WebSocketUrl url;
    url.host = "127.0.0.1";
    url.port = server.port;
    url.path = "/fuzz";
    auto* client = new WebSocketClient(7, url, "", Network_Settings().maxMessageBytes);
    if (!Ready(server.fd)) std::abort();
    const int peer = accept4(server.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) std::abort();
    const std::string request = fuzznet::ReadHead(peer);
    std::string answer;
    if (accepted) answer = "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + WebSocket_AcceptKey(Key(request)) + "\r\n";
    answer.append(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t at = 0; at < answer.size();) {
        const ssize_t sent = send(peer, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) break;  // the client has gone
        at += size_t(sent);
    }
    shutdown(peer, SHUT_WR);
    // The client ends on its own: failed, or connected and then lost once the bytes ran out.
    if (client->Wait(-1) == WebSocketClient::kConnected) {
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        bool text = false;
        for (;;) {
            const bool lost = client->IsLost();
            while (client->Receive(&bytes, &length, &text)) {
            }
            if (lost) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    delete client;
    close(peer);
    return 0;
}
