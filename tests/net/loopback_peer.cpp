/*
 * Gives socket tests a hand-driven TCP end on loopback, plus the bytes it has to speak: packets,
 * WebSocket frames, the upgrade request and the login. Waiting is built on PumpUntil, which runs
 * the caller's pump between checks, so the socket layer under test can advance on the same thread
 * as its peer. The fixture swaps in a loopback-only seam and restores the settings, and
 * DrainEvents turns posted events into plain values.
 */
#include "tests/net/loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "runner/core/async/async_events.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/rvalue.h"
#include "runner/net/login_handshake.h"
#include "runner/net/packet_framing.h"
#include "runner/net/socket_table.h"

namespace netpeer {

namespace {
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void SocketFixture::SetUp() {
    seam_ = NetworkSeam_System();
    seam_.loopbackBinds = true;
    NetworkSeam_Install(&seam_);
    saved_ = Network_Settings();
    // Events left by earlier tests are taken now, so they are not counted as this test's.
    DrainEvents();
}

void SocketFixture::TearDown() {
    // Shutdown runs while the seam is still installed, and the drain follows it to take whatever
    // it posted. The seam is a member, so it is uninstalled before the fixture goes away.
    Network_Shutdown();
    DrainEvents();
    Network_Settings() = saved_;
    NetworkSeam_Install(nullptr);
}

bool PumpUntil(const std::function<bool()>& done, const Pump& pump, int timeoutMs) {
    const int64_t until = NowMs() + timeoutMs;
    // The condition is asked before the clock, so one that already holds succeeds without pumping,
    // even with a time-out of 0.
    while (!done()) {
        if (NowMs() > until) return false;
        if (pump) pump();
        usleep(200);
    }
    return true;
}

Peer::Peer(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(uint16_t(port));
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The kernel completes a loopback connect from the listener's backlog, so this returns before
    // the server has accepted.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) Close();
}

Peer::~Peer() { Close(); }

void Peer::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool Peer::Send(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // The send blocks once the socket buffers are full and no pump runs here, so large
        // payloads must be sent from another thread. MSG_NOSIGNAL turns a closed connection into a
        // false return instead of SIGPIPE.
        const ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

std::string Peer::Read(size_t n, const Pump& pump, int timeoutMs) {
    std::string out;
    PumpUntil(
        [&] {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return out.size() >= n;
            char b[65536];
            // Asking for no more than is missing leaves later bytes in the socket for the next
            // Read; LogIn relies on this between greeting and acknowledgement.
            const ssize_t got = recv(fd_, b, std::min(sizeof b, n - out.size()), 0);
            if (got <= 0) return true;
            out.append(b, size_t(got));
            return out.size() >= n;
        },
        pump, timeoutMs);
    return out;
}

bool Peer::WaitClosed(const Pump& pump, int timeoutMs) {
    return PumpUntil(
        [&] {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return false;
            char b[4096];
            // Pending bytes are read and dropped, because the 0 that marks the end comes only
            // after them.
            return recv(fd_, b, sizeof b, MSG_DONTWAIT) == 0;
        },
        pump, timeoutMs);
}

Listener::Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    listen(fd_, 8);
    socklen_t length = sizeof at;
    // Binding to port 0 lets the system choose, so the real port is known only from the bound
    // socket.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
}

Listener::~Listener() {
    if (fd_ >= 0) close(fd_);
}

int Listener::Accept(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return -1;
    // The caller owns the returned descriptor and must close it.
    return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string MaskedFrame(int opcode, const std::string& payload, bool fin) {
    const uint64_t n = payload.size();
    std::string f(1, char((fin ? 0x80 : 0) | opcode));
    // Lengths up to 125 fit in the second byte; 126 and 127 there announce a 2- or 8-byte
    // big-endian length. A payload of 300 bytes gives 0xFE, 0x01, 0x2C.
    if (n <= 125) {
        f += char(0x80 | n);
    } else if (n <= 65535) {
        f += char(0x80 | 126);
        for (int shift = 8; shift >= 0; shift -= 8) f += char(n >> shift);
    } else {
        f += char(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) f += char(n >> shift);
    }
    const char key[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(key, 4);
    // The key repeats every four bytes, so payload byte 4 is masked with key[0] again.
    for (size_t i = 0; i < n; ++i) f += char(payload[i] ^ key[i % 4]);
    return f;
}

std::string FramedPacket(const std::string& payload) {
    uint8_t header[12];
    PacketHeader_Write(header, uint32_t(payload.size()));
    return std::string(reinterpret_cast<const char*>(header), 12) + payload;
}

std::string UpgradeRequest() {
    return "GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

bool LogIn(Peer& peer, const Pump& pump) {
    if (peer.Read(size_t(kLoginGreetingSize), pump).size() != size_t(kLoginGreetingSize)) return false;
    std::string answer(size_t(kLoginAnswerSize), '\0');
    uint8_t* a = reinterpret_cast<uint8_t*>(answer.data());
    // The three words fill the first 12 bytes; what follows them in the answer stays zero.
    Packet_WriteU32(a, kLoginAnswerWord1);
    Packet_WriteU32(a + 4, kLoginAnswerWord2);
    Packet_WriteU32(a + 8, uint32_t(kLoginAnswerSize));
    return peer.Send(answer) && peer.Read(size_t(kLoginAckSize), pump).size() == size_t(kLoginAckSize);
}

std::vector<Event> DrainEvents() {
    std::vector<Event> out;
    for (const AsyncEventRecord& r : AsyncEvent_Drain()) {
        Event e;
        if (CDS_Map* map = DsMap_Lookup(r.map)) {
            RValue key{};
            RValue_InitConstString(&key, "type");
            // An event without a "type" entry keeps type 0.
            if (DsMapEntry* entry = map->Find(&key)) e.type = int(entry->value.real);
        }
        if (IBuffer* b = Buffer_Lookup(r.buffer)) {
            // The bytes are copied out before the buffer is destroyed, and only the used part is
            // taken.
            e.bytes.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_UsedSize));
            Buffer_Destroy(r.buffer);
        }
        DsMap_Destroy(r.map);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace netpeer
