// A hostile WebSocket server answering the client's upgrade: the input is its answer head and what
// follows (a refusal's body, or frames). With the first byte odd the answer starts with a status line
// and the accept key the client expects, so the rest reaches the frames. The client's connection is
// one end of a local socket pair, handed to it through the network seam's stream connect: no input
// leaves a port in TIME_WAIT, waits on a listener or asks the resolver, and nothing here gives up on a clock (a hang is
// the fuzzer's time-out). The connection ends after the input; the client must fail or lose the
// connection with a message, never read outside a buffer, hang or hold memory without end.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/websocket/websocket_client.h"
#include "runner/net/websocket/websocket_upgrade.h"
#include "tests/net/fuzz_stream_pair.h"

namespace {

int g_clientEnd = -1;  // the pair's end the next client connects to, handed over once

int ConnectStream(const sockaddr_in6&) { return std::exchange(g_clientEnd, -1); }

// The loopback address without the system resolver, which asked the kernel for the machine's
// interfaces on every input: most of a run's time, for an address the pair's end ignores.
int ResolveLoopback(const char*, std::vector<sockaddr_storage>* out) {
    sockaddr_storage s{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(s);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    out->assign(1, s);
    return 0;
}

const NetworkSeam& Seam() {
    static const NetworkSeam seam = [] {
        NetworkSeam s = NetworkSeam_System();
        s.resolve = ResolveLoopback;
        s.connectStream = ConnectStream;
        return s;
    }();
    return seam;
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
    NetworkSeam_Install(&Seam());
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    // The client's end does not block, as its own connect's would not.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    g_clientEnd = ends[0];
    const int peer = ends[1];
    WebSocketUrl url;
    url.host = "127.0.0.1";
    url.port = 80;
    url.path = "/fuzz";
    auto* client = new WebSocketClient(7, url, "", Network_Settings().maxMessageBytes);
    const std::string request = fuzznet::ReadHead(peer, -1);
    std::string answer;
    if (accepted) answer = "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + WebSocket_AcceptKey(Key(request)) + "\r\n";
    answer.append(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t at = 0; at < answer.size();) {
        const ssize_t sent = send(peer, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;  // the fuzzer's alarm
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
    NetworkSeam_Install(nullptr);
    return 0;
}
