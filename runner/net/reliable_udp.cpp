#include "runner/net/reliable_udp.h"

#include <cstring>
#include <list>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/base/crc32.h"
#include "runner/core/base/timing.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"

namespace {

struct Peer {
    std::string address;                    // the sender's address text
    int32_t port = 0;                       // and port
    int32_t socketId = -1;                  // the socket slot it reached
    uint32_t ring[kReliableRingSize] = {};  // the last ids received, to drop repeats
    uint8_t read = 0;                       // first id not yet acknowledged
    uint8_t write = 0;                      // next free entry
    int64_t lastAck = 0;                    // Timing_GetTime microseconds of the last acknowledgement
    uint64_t heard = 0;                     // order of the last datagram from this peer

    int Waiting() const { return (write - read + kReliableRingSize) % kReliableRingSize; }
};

// A datagram sent and not yet acknowledged: resent as it is until its id comes back.
struct Pending {
    uint32_t packetId;              // the id in its header
    std::vector<uint8_t> datagram;  // header and body, ready to send again
    std::string address;            // where it went
    int32_t port;
    int32_t socketId;  // the slot whose socket sends it
    int64_t lastSend;  // Timing_GetTime microseconds of the last send
};

struct State {
    std::list<Peer> peers;       // at most kReliableMaxPeers
    std::list<Pending> pending;  // in the order of sending
    uint32_t nextId = 1;         // the id the next datagram takes; one counter for every peer
    uint64_t heard = 0;          // counts datagrams received, to find the peer heard from least recently
};

State& Rely() {
    static State state;
    return state;
}

// Header with the next packet id, the body, then the checksum over everything after it.
std::vector<uint8_t> Datagram(uint32_t kind, uint32_t* packetId, const uint8_t* body, size_t n) {
    std::vector<uint8_t> d(size_t(kReliableHeaderSize) + n);
    *packetId = Rely().nextId++;
    Packet_WriteU32(d.data() + 4, kind);
    Packet_WriteU32(d.data() + 8, *packetId);
    if (n) std::memcpy(d.data() + kReliableHeaderSize, body, n);
    Packet_WriteU32(d.data(), CRC32_Calc(d.data() + 4, d.size() - 4));
    return d;
}

// The raw datagram send of the slot's socket (or its server's listener).
int SendRaw(int32_t socketId, const std::string& address, int32_t port, const std::vector<uint8_t>& d) {
    qbSocket* s = SocketTable_SocketOrListener(socketId);
    if (!s) return -1;
    if (s->handle < 0 && s->Create() != 0) return -1;
    return s->SendUdp(address.c_str(), port, d.data(), int(d.size()), false);
}

void AddPending(int32_t socketId, const std::string& address, int32_t port, uint32_t packetId, std::vector<uint8_t> d) {
    Rely().pending.push_back({packetId, std::move(d), address, port, socketId, Timing_GetTime()});
}

void SendAck(Peer& peer) {
    const int n = peer.Waiting();
    if (n == 0) return;
    std::vector<uint8_t> ids(size_t(n) * 4);
    for (int i = 0; i < n; ++i) Packet_WriteU32(ids.data() + 4 * i, peer.ring[(peer.read + i) % kReliableRingSize]);
    uint32_t packetId = 0;
    std::vector<uint8_t> d = Datagram(kReliableAck, &packetId, ids.data(), ids.size());
    SendRaw(peer.socketId, peer.address, peer.port, d);
    AddPending(peer.socketId, peer.address, peer.port, packetId, std::move(d));
    peer.read = peer.write;
    peer.lastAck = Timing_GetTime();
}

Peer& FindPeer(int32_t socketId, const std::string& address, int32_t port) {
    State& st = Rely();
    ++st.heard;
    for (Peer& p : st.peers) {
        if (p.socketId == socketId && p.port == port && p.address == address) {
            p.heard = st.heard;
            return p;
        }
    }
    if (int32_t(st.peers.size()) >= kReliableMaxPeers) {
        auto oldest = st.peers.begin();
        for (auto it = st.peers.begin(); it != st.peers.end(); ++it) {
            if (it->heard < oldest->heard) oldest = it;
        }
        st.peers.erase(oldest);
    }
    Peer& p = st.peers.emplace_back();
    p.address = address;
    p.port = port;
    p.socketId = socketId;
    p.lastAck = Timing_GetTime();
    p.heard = st.heard;
    return p;
}

// False for an id already in the peer's ring.
bool RecordReceived(int32_t socketId, const std::string& address, int32_t port, uint32_t packetId) {
    Peer& peer = FindPeer(socketId, address, port);
    for (const uint32_t seen : peer.ring) {
        if (seen == packetId) {
            Console_Printf("Already received packet %d from %s:%d\n", int32_t(packetId), address.c_str(), port);
            return false;
        }
    }
    peer.ring[peer.write] = packetId;
    peer.write = uint8_t((peer.write + 1) % kReliableRingSize);
    if (peer.Waiting() == kReliableRingSize - 1) SendAck(peer);
    return true;
}

void RemovePending(uint32_t packetId) {
    auto& pending = Rely().pending;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->packetId == packetId) {
            pending.erase(it);
            return;
        }
    }
}

}  // namespace

int ReliableUdp_Send(int32_t socketId, const char* host, int32_t port, const uint8_t* bytes, int n) {
    uint32_t packetId = 0;
    std::vector<uint8_t> d = Datagram(kReliableData, &packetId, bytes, size_t(n));
    const int r = SendRaw(socketId, host, port, d);
    AddPending(socketId, host, port, packetId, std::move(d));
    if (r < 0) return r;
    return r > kReliableHeaderSize ? r - kReliableHeaderSize : -4;
}

bool ReliableUdp_Receive(int32_t socketId, const uint8_t** position, const uint8_t* end, const std::string& address,
                         int32_t port) {
    const uint8_t* d = *position;
    const int64_t size = end - d;
    if (size < 8) {
        Console_Printf("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address.c_str(), port);
        return false;
    }
    if (CRC32_Calc(d + 4, size_t(size - 4)) != Packet_ReadU32(d)) {
        Console_Printf("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address.c_str(), port);
        return false;
    }
    const uint8_t kind = d[4];
    if (kind == kReliableUnreliable) {
        *position = d + 8;
        return true;
    }
    if ((kind != kReliableData && kind != kReliableAck) || size < kReliableHeaderSize) {
        Console_Printf("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address.c_str(), port);
        return false;
    }
    if (!RecordReceived(socketId, address, port, Packet_ReadU32(d + 8))) return false;
    if (kind == kReliableData) {
        *position = d + kReliableHeaderSize;
        return true;
    }
    for (int64_t at = kReliableHeaderSize; at + 4 <= size; at += 4) RemovePending(Packet_ReadU32(d + at));
    return false;
}

void ReliableUdp_Update() {
    State& st = Rely();
    const int64_t now = Timing_GetTime();
    for (Peer& peer : st.peers) {
        if (now - peer.lastAck > kReliableAckIntervalUs) SendAck(peer);
    }
    while (!st.pending.empty() && now - st.pending.front().lastSend > kReliableResendIntervalUs) {
        Pending entry = std::move(st.pending.front());
        st.pending.pop_front();
        if (SendRaw(entry.socketId, entry.address, entry.port, entry.datagram) < 0) continue;
        entry.lastSend = now;
        st.pending.push_back(std::move(entry));
        break;
    }
}

void ReliableUdp_Reset() { Rely() = State{}; }
int ReliableUdp_PendingCount() { return int(Rely().pending.size()); }
int ReliableUdp_PeerCount() { return int(Rely().peers.size()); }
