/*
 * Wraps one system socket handle, whether created here or accepted by a server. Create must come
 * before Bind, and Close sets the handle to -1, which Write, BytesAvailable and SetTimeouts take
 * to mean there is no socket. The handle is non-blocking, so reads and writes return at once.
 * Read, ReadFrom and Write put a byte count or a negated errno into the same int.
 */
#include "runner/net/qb_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/net/network_seam.h"
#include "runner/net/socket_address.h"
#include "runner/net/socket_report.h"
#include "runner/net/websocket/websocket_client.h"

bool SocketKind_IsStream(int32_t kind) { return kind == 0 || kind == 3 || kind == 6 || kind == 7; }
bool SocketKind_IsDatagram(int32_t kind) { return kind == 1 || kind == 4 || kind == 5; }

namespace {
// Gives 0 or the errno value, so callers can test the error and pass it on in one step.
int SetOption(int handle, int level, int name, const void* value, socklen_t size) {
    return setsockopt(handle, level, name, value, size) == 0 ? 0 : errno;
}
int SetInt(int handle, int level, int name, int value) { return SetOption(handle, level, name, &value, sizeof value); }
int SetTimeout(int handle, int name, int32_t ms) {
    // The remainder is turned into microseconds: 1500 ms becomes 1 second and 500000 microseconds.
    timeval t{ms / 1000, (ms % 1000) * 1000};
    return SetOption(handle, SOL_SOCKET, name, &t, sizeof t);
}
}  // namespace

qbSocket::qbSocket(int32_t kind) : kind(kind) {}

qbSocket::qbSocket(int acceptedHandle, int32_t kind, bool withReceiveBuffer) : handle(acceptedHandle), kind(kind) {
    // The current flags are read first so that the others stay set.
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) | O_NONBLOCK);
    // Accepted clients send small packets too: no waiting to coalesce them.
    SetInt(handle, IPPROTO_TCP, TCP_NODELAY, 1);
    if (withReceiveBuffer) AllocReceiveBuffer(kSocketAcceptedReceiveSize);
}

void qbSocket::ReadPeerName() {
    sockaddr_in6 name{};
    socklen_t length = sizeof name;
    // On failure the address and otherPort keep their earlier values.
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&name), &length) != 0) return;
    SocketAddress_ToText(name, &address);
    otherPort = ntohs(name.sin6_port);
}

qbSocket::~qbSocket() { Close(); }

void qbSocket::AllocReceiveBuffer(int32_t size) { recvBuffer.assign(size_t(size), 0); }

int qbSocket::Create() {
    if (handle >= 0) return 0;
    int type;
    if (kind == kSocketTcp || kind == kSocketWs || kind == kSocketWss) {
        type = SOCK_STREAM;
    } else if (kind == kSocketUdp) {
        type = SOCK_DGRAM;
    } else {
        return -1;
    }
    handle = socket(AF_INET6, type | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        Console_Printf("Error: Can't create socket\n");
        return -1;
    }
    if (type == SOCK_STREAM) {
        if (const int rc = SetInt(handle, IPPROTO_TCP, TCP_NODELAY, 1)) {
            Console_Printf("Error (0x%8x): Could not set socket option\n", unsigned(rc));
            // The handle stays open after this and the later failures; Close or the destructor
            // releases it.
            return rc;
        }
        // An ordinary close: queued bytes are still sent (SetHardClose and connects turn this into a reset).
        const linger off{0, 0};
        if (const int rc = SetOption(handle, SOL_SOCKET, SO_LINGER, &off, sizeof off)) {
            Console_Printf("Error (0x%08x): Could not set socket option\n", unsigned(rc));
            return rc;
        }
    }
    // Switched off, this lets the one IPv6 socket serve IPv4 peers too, under mapped addresses.
    // The loopback address in Bind relies on it.
    if (const int rc = SetInt(handle, IPPROTO_IPV6, IPV6_V6ONLY, 0)) {
        Console_Printf("Error attempting to set IPV6_V6ONLY\n");
        return rc;
    }
    if (fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) | O_NONBLOCK) != 0) Console_Printf("Error: Can't put socket into ASYNC mode\n");
    if (const int rc = SetTimeout(handle, SO_RCVTIMEO, readTimeout)) return rc;
    return SetTimeout(handle, SO_SNDTIMEO, writeTimeout);
}

int qbSocket::Bind(uint16_t localPort, bool loopbackOnly) {
    sockaddr_in6 local{};
    local.sin6_family = AF_INET6;
    local.sin6_addr = in6addr_any;
    // The IPv4 loopback, in the mapped form the dual-stack socket takes.
    if (loopbackOnly || NetworkSeam_Get().loopbackBinds) inet_pton(AF_INET6, "::ffff:127.0.0.1", &local.sin6_addr);
    local.sin6_port = htons(localPort);
    // Turns the outcome into a value at once, so the printing between the two attempts cannot
    // change the error.
    const auto attempt = [&] { return bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 ? 0 : errno; };
    int rc = attempt();
    if (rc == 0) return 0;
    Console_Printf("Error (0x%8x): Can't bind port\n", unsigned(rc));
    Console_Printf("Setting SO_REUSEADDR and retrying...");
    // A port a just-closed server left in TIME_WAIT can be taken again this way.
    SetInt(handle, SOL_SOCKET, SO_REUSEADDR, 1);
    rc = attempt();
    if (rc != 0) Console_Printf("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", unsigned(rc));
    return rc;
}

int qbSocket::SetTimeouts(int32_t readMs, int32_t writeMs) {
    // Kept even when there is no handle yet, because Create applies them to the one it opens.
    readTimeout = readMs;
    writeTimeout = writeMs;
    if (handle < 0) return 0;
    if (const int rc = SetTimeout(handle, SO_RCVTIMEO, readMs)) return rc;
    return SetTimeout(handle, SO_SNDTIMEO, writeMs);
}

int qbSocket::SetHardClose() {
    // Lingering for zero seconds makes close discard unsent bytes and reset a TCP connection.
    const linger hard{1, 0};
    const int rc = handle < 0 ? EBADF : SetOption(handle, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    if (rc) Console_Printf("Error (0x%08x): Could not set socket option\n", unsigned(rc));
    return rc;
}

void qbSocket::Close() {
    if (handle < 0) return;
    close(handle);
    // Without this a second Close, such as the destructor's, could close a number the system has
    // since given to another file.
    handle = -1;
}

int qbSocket::BytesAvailable() const {
    int n = 0;
    if (handle < 0 || ioctl(handle, FIONREAD, &n) != 0) return 0;
    return n;
}

int qbSocket::Read(uint8_t* buffer, int size) {
    const ssize_t n = recv(handle, buffer, size_t(size), MSG_DONTWAIT);
    // On a stream, 0 means the peer has ended its side, while an empty queue gives -EAGAIN;
    // callers must keep the two apart.
    return n < 0 ? -errno : int(n);
}

int qbSocket::ReadFrom(uint8_t* buffer, int size, std::string* from, int32_t* fromPort) {
    sockaddr_storage sender{};
    socklen_t length = sizeof sender;
    const ssize_t n = recvfrom(handle, buffer, size_t(size), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &length);
    if (n < 0) return -errno;
    SocketAddress_ToText(sender, from);
    *fromPort = ntohs(reinterpret_cast<const sockaddr_in6&>(sender).sin6_port);
    return int(n);
}

int qbSocket::ReadDatagram(std::vector<uint8_t>& buffer, std::string* from, int32_t* fromPort) {
    // The buffer grows before the read because recvfrom cuts off what does not fit. An empty
    // buffer and a 40000-byte datagram take two steps of 32768, to 65536. It does not shrink
    // again.
    const int available = BytesAvailable();
    while (available > int(buffer.size())) buffer.resize(buffer.size() + 32768);
    const int got = ReadFrom(buffer.data(), int(buffer.size()), from, fromPort);
    // Folds every error into -1, so an empty queue and a failed socket look the same to the
    // caller.
    return got < 0 ? -1 : got;
}

// Gives 2 when the buffer holds exactly n bytes, 1 when there is nothing to take yet, and 0 when
// the record has the wrong size or the read falls short.
int qbSocket::ReadExact(uint8_t* buffer, int n) {
    if (kind == kSocketWs || kind == kSocketWss) {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        bool text = false;
        if (!wsClient || !wsClient->Receive(&bytes, &size, &text)) return 1;
        // One message must be one record: with n at 16, a 20-byte message gives 0 and nothing is
        // copied.
        if (size != size_t(n)) return 0;
        std::memcpy(buffer, bytes, size);
        return 2;
    }
    // Read only when the whole record is there, so a record is never split over two reads.
    if (BytesAvailable() < n) return 1;
    return Read(buffer, n) == n ? 2 : 0;
}

int qbSocket::Write(const uint8_t* bytes, int n) {
    if (handle < 0) return -EBADF;
    // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a signal that would
    // end the process by default. The count can be smaller than n when the send queue is nearly
    // full, so callers compare it with what they asked for.
    const ssize_t sent = send(handle, bytes, size_t(n), MSG_NOSIGNAL);
    return sent < 0 ? -errno : int(sent);
}
