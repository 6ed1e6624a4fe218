#include "runner/net/packet_framing.h"

#include <cstring>

#include "runner/core/base/console.h"
#include "runner/net/login_handshake.h"
#include "runner/net/net_settings.h"
#include "runner/net/qb_socket.h"

uint32_t Packet_ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Packet_WriteU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void PacketHeader_Write(uint8_t* out, uint32_t payloadLength) {
    Packet_WriteU32(out, kPacketMagic);
    Packet_WriteU32(out + 4, kPacketHeaderSize);
    Packet_WriteU32(out + 8, payloadLength);
}

namespace {
// One message at the start of n framed bytes. Lengths are 64-bit: a peer's u32 plus the header
// cannot wrap.
PacketCut CutFramed(const uint8_t* p, int64_t n, int64_t* headerSize, int64_t* messageSize) {
    if (n < 12) return PacketCut::Incomplete;
    const uint32_t magic = Packet_ReadU32(p);
    const uint32_t header = Packet_ReadU32(p + 4);
    const int64_t length = Packet_ReadU32(p + 8);
    if (magic == kPacketMagic && header == kPacketHeaderSize) {
        if (length > Network_Settings().maxMessageBytes) return PacketCut::Malformed;
        if (n < length + 12) return PacketCut::Incomplete;
        *headerSize = 12;
        *messageSize = length;
        return PacketCut::Message;
    }
    if (magic == kDebugPacketMagic && header == kDebugPacketHeaderSize) {
        if (length > Network_Settings().maxMessageBytes) return PacketCut::Malformed;
        if (n < length) return PacketCut::Incomplete;
        *headerSize = 0;
        *messageSize = length < 12 ? 12 : length;
        return PacketCut::Message;
    }
    return PacketCut::Malformed;
}

// The debugger's requests come one per chunk and are not framed by their third word: nothing waits
// for more bytes. A chunk that holds several is cut only where the third word, read as the
// request's length, ends right before another request's header.
size_t DebugRequestSize(const uint8_t* p, size_t n) {
    if (n < 16) return n;
    const size_t said = Packet_ReadU32(p + 8);
    if (said < 16 || said > n - 8) return n;
    const bool another = Packet_ReadU32(p + said) == kDebugPacketMagic && Packet_ReadU32(p + said + 4) == kDebugPacketHeaderSize;
    return another ? said : n;
}

PacketCut Whole(const uint8_t* p, size_t n, const uint8_t** start, int32_t* size, size_t* used) {
    if (n < 1) return PacketCut::Incomplete;
    *start = p;
    *size = int32_t(n);
    *used = n;
    return PacketCut::Message;
}
}  // namespace

bool Packet_SocketOpen(const qbSocket& socket) { return socket.state != kSocketClosed; }

void Packet_WarnMalformed(const qbSocket& socket) {
    Console_Printf("WARNING: Discarding malformed data on socket %d - are you mixing raw/non-raw network APIs?\n", socket.id);
}

PacketCut Packet_Cut(const qbSocket& socket, const uint8_t* p, size_t n, const uint8_t** start, int32_t* size,
                     size_t* used) {
    const bool stream = SocketKind_IsStream(socket.kind);
    // A server's client first sends its upgrade request (all of it) or its 16-byte login answer.
    if (stream && socket.owner && socket.state == kSocketUpgradePending) return Whole(p, n, start, size, used);
    if (stream && socket.owner && socket.state == kSocketLoginPending) {
        if (n < size_t(kLoginAnswerSize)) return PacketCut::Incomplete;
        return Whole(p, size_t(kLoginAnswerSize), start, size, used);
    }
    if (socket.debugger && socket.owner) return Whole(p, DebugRequestSize(p, n), start, size, used);
    if (stream && socket.raw) return Whole(p, n, start, size, used);
    int64_t header = 0, length = 0;
    const PacketCut cut = CutFramed(p, int64_t(n), &header, &length);
    if (cut == PacketCut::Message) {
        *start = p + header;
        *size = int32_t(length);
        *used = size_t(header + length);
        return cut;
    }
    if (stream) return n > 0 ? cut : PacketCut::Incomplete;
    return Whole(p, n, start, size, used);
}
