// Framed, datagram and broadcast sends. Every send passes MSG_NOSIGNAL: a peer that has closed
// gives an error, never SIGPIPE.
#include <arpa/inet.h>

#include <cerrno>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_address.h"
#include "runner/net/socket_report.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_client.h"
#include "runner/net/websocket/websocket_frame.h"

namespace {
// Header and bytes in the socket's scratch buffer.
const uint8_t* Framed(std::vector<uint8_t>& scratch, const uint8_t* bytes, int n) {
    // The buffer only grows, so after a long message it is larger than a shorter one needs. A
    // caller that reuses it must take the length from n plus the header size, not from its size().
    if (scratch.size() < size_t(n) + kPacketHeaderSize) scratch.resize(size_t(n) + kPacketHeaderSize);
    PacketHeader_Write(scratch.data(), uint32_t(n));
    if (n > 0) std::memcpy(scratch.data() + kPacketHeaderSize, bytes, size_t(n));
    return scratch.data();
}
}  // namespace

int qbSocket::SendPacket(const uint8_t* bytes, int n) {
    if (Network_Settings().debugDumps) {
        // Dumped before framing, so the header is not part of the output.
        Console_Printf("WRI : ");
        Console_HexDump(bytes, n);
    }
    return Write(Framed(sendBuffer, bytes, n), n + int(kPacketHeaderSize));
}

// Returns 0 once the whole datagram is handed over, -1 when the host does not resolve, -2 when
// sendto fails and -3 when it takes fewer than n bytes.
int qbSocket::SendTo(const char* host, int32_t toPort, const uint8_t* bytes, int n) {
    std::optional<sockaddr_in6> to = Socket_ResolveAddress(host);
    if (!to) return -1;
    to->sin6_port = htons(uint16_t(toPort));
    const ssize_t sent = sendto(handle, bytes, size_t(n), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&*to), sizeof *to);
    if (sent < 0) {
        Socket_ReportError(errno);
        return -2;
    }
    return sent < n ? -3 : 0;
}

int qbSocket::SendUdp(const char* host, int32_t toPort, const uint8_t* bytes, int n, bool framed) {
    const uint8_t* data = framed ? Framed(sendBuffer, bytes, n) : bytes;
    const int total = framed ? n + int(kPacketHeaderSize) : n;
    const int rc = SendTo(host, toPort, data, total);
    // SendTo's 0 becomes the byte count, header included when framed; its negative codes pass
    // through unchanged.
    return rc < 0 ? rc : total;
}

int qbSocket::SendWebSocket(const uint8_t* bytes, int n, WebSocketSend how) {
    if (!owner && !wsClient) return -1;
    std::vector<uint8_t> message;
    // A fresh vector rather than sendBuffer: its size() is then exactly header plus n, and
    // sendBuffer is cleared below while the payload is still being read.
    if (how.addHeader) Framed(message, bytes, n);
    const uint8_t* payload = how.addHeader ? message.data() : bytes;
    const size_t length = how.addHeader ? message.size() : size_t(n);
    if (!owner) return wsClient->Send(payload, length, how.text) ? n : -1;
    sendBuffer.clear();
    WebSocket_EncodeFrame(&sendBuffer, how.text ? kWsText : kWsBinary, payload, length, nullptr);
    // Success reports the caller's n, without the packet header or the WebSocket framing; a
    // partial write counts as failure.
    return Write(sendBuffer.data(), int(sendBuffer.size())) == int(sendBuffer.size()) ? n : -1;
}

int qbSocket::SendBroadcast(int32_t toPort, const uint8_t* bytes, int n) {
    const NetworkSeam& seam = NetworkSeam_Get();
    int result = 0;
    // The option is set on the first broadcast and remembered; after a failure the next call tries
    // again.
    bool enabled = broadcastEnabled;
    if (!enabled) {
        const int on = 1;
        if (setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0) {
            broadcastEnabled = enabled = true;
        } else {
            Console_Printf("Error setting SO_BROADCAST option (%u)\n", unsigned(errno));
            result = -1;
        }
    }
    if (enabled) {
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        // The address is IPv4-mapped because the destination is passed as a sockaddr_in6.
        inet_pton(AF_INET6, "::ffff:255.255.255.255", &to.sin6_addr);
        to.sin6_port = htons(uint16_t(toPort));
        const long sent = seam.sendDatagram(handle, bytes, size_t(n), to);
        if (sent < 0) {
            Console_Printf("Error sending broadcast message to 255.255.255.255:%d (%u)\n", toPort, unsigned(errno));
            result = -2;
        } else if (sent < n) {
            result = -3;
        }
    }
    // Runs even when the broadcast above failed. A failure here replaces an earlier code with -2,
    // while a success leaves that code standing, so 0 means that no step failed.
    if (multicast) {
        for (const uint32_t index : Network_Interfaces()) {
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            inet_pton(AF_INET6, "ff02::1", &to.sin6_addr);
            to.sin6_port = htons(uint16_t(toPort));
            // ff02::1 is link-local and exists on every link, so the scope id has to say which
            // interface the datagram leaves by.
            to.sin6_scope_id = index;
            if (seam.sendDatagram(handle, bytes, size_t(n), to) < 0) {
                Console_Printf("Failed to send multicast message to [FF02::1%%%u]:%d: (%u)\n", index, toPort, unsigned(errno));
                result = -2;
            }
        }
    }
    return result;
}

// Brings the joined groups in line with the given interface indexes. With groups {2, 3} and
// interfaces {3, 5} it leaves on 2, keeps 3 and joins on 5.
void qbSocket::SyncMulticast(const std::set<uint32_t>& interfaces) {
    ipv6_mreq request{};
    inet_pton(AF_INET6, "ff02::1", &request.ipv6mr_multiaddr);
    for (auto it = groups.begin(); it != groups.end();) {
        if (interfaces.count(*it)) {
            ++it;
            continue;
        }
        request.ipv6mr_interface = *it;
        if (setsockopt(handle, IPPROTO_IPV6, IPV6_LEAVE_GROUP, &request, sizeof request) != 0)
            Console_Printf("[Socket %d] Failed to leave multicast group FF02::1%%%u (error code %u)\n", id, *it, unsigned(errno));
        // Forgotten even when leaving failed, so an index that comes back later is joined anew.
        // erase returns the next element, which keeps the walk valid.
        it = groups.erase(it);
    }
    for (const uint32_t index : interfaces) {
        if (groups.count(index)) continue;
        request.ipv6mr_interface = index;
        if (setsockopt(handle, IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request) != 0) {
            Console_Printf("[Socket %d] Failed to join multicast group FF02::1%%%u (error code %u)\n", id, index, unsigned(errno));
            // A failed join is not recorded, so the next sync tries this interface again.
            continue;
        }
        groups.insert(index);
    }
}

void qbSocket::SetMulticast(bool on) {
    // Stored before the checks, so the choice is kept for a socket without a handle yet;
    // SendBroadcast and the per-frame pass read it.
    multicast = on;
    if (!SocketKind_IsDatagram(kind) || handle < 0) return;
    // Switching off passes an empty set, which makes the sync leave every group and join none.
    SyncMulticast(on ? Network_Interfaces() : std::set<uint32_t>{});
}
