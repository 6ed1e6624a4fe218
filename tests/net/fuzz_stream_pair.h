#pragma once
// The fuzz targets' hostile peer for stream sockets: a connected pair of local sockets, the socket
// layer's end as a server's accepted client (or a plain client), and the peer's end that writes
// the input in reads of a chosen size and swallows whatever the socket layer answers; and a
// loopback listener for the peers of clients that connect on their own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "runner/core/async/async_events.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"

namespace fuzznet {

class StreamPair {
public:
    // owner null: the socket is a plain client of the kind.
    StreamPair(int32_t kind, qbServer* owner) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
        peer_ = fds[0];
        socket = std::make_unique<qbSocket>(fds[1], kind, true);
        socket->owner = owner;
        socket->state = kSocketConnected;
    }
    ~StreamPair() {
        Swallow();
        socket.reset();
        close(peer_);
        DropEvents();
    }
    StreamPair(const StreamPair&) = delete;
    StreamPair& operator=(const StreamPair&) = delete;

    // Writes the bytes in pieces of `piece` (the first `first` bytes in one when not 0), calling
    // `received` after each; stops when it gives false.
    void Feed(const uint8_t* data, size_t size, size_t piece, const std::function<bool()>& received, size_t first = 0) {
        for (size_t at = 0; at < size;) {
            const size_t n = std::min(at == 0 && first ? first : piece, size - at);
            if (send(peer_, data + at, n, MSG_NOSIGNAL) != ssize_t(n)) std::abort();
            at += n;
            if (!received()) return;
            Swallow();
            // Each piece stands for a frame: its events go before the next, as the game's event pass
            // takes them, so an input of many small messages holds no more than one frame's worth.
            DropEvents();
        }
    }
    // What the socket delivered: the events' maps and buffers go, as the game's event pass frees them.
    static void DropEvents() {
        for (const AsyncEventRecord& r : AsyncEvent_Drain()) {
            if (Buffer_Lookup(r.buffer)) Buffer_Destroy(r.buffer);
            DsMap_Destroy(r.map);
        }
    }
    // The socket pass's receive of a socket the poll found readable; false once the peer must go.
    bool Receive(qbServer* server) {
        if (socket->BytesAvailable() <= 0) return true;
        return socket->ReceiveStream(server) && socket->state != kSocketClosed;
    }
    // Reads and drops what the socket layer wrote back (answers, pongs, acknowledgements).
    void Swallow() {
        uint8_t sink[4096];
        while (recv(peer_, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
    }

    std::unique_ptr<qbSocket> socket;

private:
    int peer_ = -1;
};

// The length of an HTTP request's head at the start of the bytes (0 when it has no end there): a
// client sends nothing more before the answer, so the head arrives in a read of its own.
inline size_t HeadLength(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 4 <= size; ++i)
        if (data[i] == '\r' && data[i + 1] == '\n' && data[i + 2] == '\r' && data[i + 3] == '\n') return i + 4;
    return 0;
}

// A TCP listener on 127.0.0.1 at a port the system picks (stored in *port).
inline int ListenOnLoopback(uint16_t* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        std::abort();
    *port = ntohs(a.sin_port);
    return fd;
}

// What a connected peer sends up to the end of an HTTP head (or until it closes, or stops for
// timeoutMs; -1: no limit, for peers whose progress the machine's load may hold up).
inline std::string ReadHead(int fd, int timeoutMs = 10000) {
    std::string head;
    char b[2048];
    pollfd p{fd, POLLIN, 0};
    // The fuzzer's own alarm interrupts the wait: a head cut short would look like a client's fault.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 1) break;
        const ssize_t got = recv(fd, b, sizeof b, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        head.append(b, size_t(got));
    }
    return head;
}

// The size of the reads the peer's bytes arrive in, from the input's first byte: 1 to 64 bytes, or
// (for 0) everything at once.
inline size_t PieceSize(uint8_t b) { return b == 0 ? SIZE_MAX : size_t(b % 64) + 1; }

}  // namespace fuzznet
