// Hostile datagrams to a UDP socket of the socket table over loopback, through its own receive:
// reliable headers (checksum, kind, packet id), acknowledgements naming any ids, repeats, and framed
// or bare payloads. Input: one byte (odd: the socket is reliable), then datagrams, each a 16-bit
// little-endian length and its bytes. Bad datagrams are dropped with a message, never read past,
// and the peers and datagrams kept stay within their bounds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runner/core/async/async_events.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/net/qb_socket.h"
#include "runner/net/reliable_udp.h"
#include "runner/net/socket_table.h"

namespace {

struct Ends {
    qbSocket* socket = nullptr;  // in the socket table
    int sender = -1;
    sockaddr_in to{};
};

const Ends& Sockets() {
    static const Ends ends = [] {
        Ends e;
        std::lock_guard hold(SocketMutex());
        const int32_t slot = SocketTable_Alloc();
        e.socket = new qbSocket(kSocketUdp);
        if (slot < 0 || e.socket->Create() != 0 || e.socket->Bind(0, true) != 0) std::abort();
        SocketTable_Set(slot, e.socket);
        sockaddr_in6 local{};
        socklen_t n = sizeof local;
        getsockname(e.socket->handle, reinterpret_cast<sockaddr*>(&local), &n);
        e.to.sin_family = AF_INET;
        e.to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        e.to.sin_port = local.sin6_port;
        e.sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (e.sender < 0) std::abort();
        return e;
    }();
    return ends;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    if (size < 1) return 0;
    const Ends& e = Sockets();
    e.socket->reliable = (data[0] & 1) != 0;
    ReliableUdp_Reset();
    for (size_t at = 1; at + 2 <= size;) {
        size_t n = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (n > size - at) n = size - at;
        if (sendto(e.sender, data + at, n, 0, reinterpret_cast<const sockaddr*>(&e.to), sizeof e.to) != ssize_t(n)) std::abort();
        at += n;
        std::lock_guard hold(SocketMutex());
        e.socket->ReceiveDatagrams();
        ReliableUdp_Update();
    }
    if (ReliableUdp_PeerCount() > kReliableMaxPeers) std::abort();
    // Acknowledgements that came back to the sender, and the delivered messages, go.
    uint8_t sink[65536];
    while (recv(e.sender, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    for (const AsyncEventRecord& r : AsyncEvent_Drain()) {
        if (Buffer_Lookup(r.buffer)) Buffer_Destroy(r.buffer);
        DsMap_Destroy(r.map);
    }
    return 0;
}
