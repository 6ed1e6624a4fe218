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
enum class Cut { Message, Incomplete, Malformed };

// One message at the start of n framed bytes. Lengths are 64-bit: a peer's u32 plus the header
// cannot wrap.
Cut CutFramed(const uint8_t* p, int64_t n, int64_t* headerSize, int64_t* messageSize) {
    if (n < 12) return Cut::Incomplete;
    const uint32_t magic = Packet_ReadU32(p);
    const uint32_t header = Packet_ReadU32(p + 4);
    const int64_t length = Packet_ReadU32(p + 8);
    if (magic == kPacketMagic && header == kPacketHeaderSize) {
        if (length > Network_Settings().maxMessageBytes) return Cut::Malformed;
        if (n < length + 12) return Cut::Incomplete;
        *headerSize = 12;
        *messageSize = length;
        return Cut::Message;
    }
    if (magic == kDebugPacketMagic && header == kDebugPacketHeaderSize) {
        if (length > Network_Settings().maxMessageBytes) return Cut::Malformed;
        if (n < length) return Cut::Incomplete;
        *headerSize = 0;
        *messageSize = length < 12 ? 12 : length;
        return Cut::Message;
    }
    return Cut::Malformed;
}
}  // namespace

bool UnpackVHR(qbSocket* socket, const uint8_t** position, const uint8_t** end, const uint8_t** start,
               int32_t* size) {
    const bool stream = SocketKind_IsStream(socket->kind);
    if (!socket->pending.empty()) {
        socket->pending.insert(socket->pending.end(), *position, *end);
        socket->unpacking.swap(socket->pending);
        socket->pending.clear();
        *position = socket->unpacking.data();
        *end = *position + socket->unpacking.size();
    }
    const int64_t n = *end - *position;
    // A server's client first sends its upgrade request (all of it) or its 16-byte login answer.
    if (stream && socket->owner && (socket->state == kSocketUpgradePending || socket->state == kSocketLoginPending)) {
        const int64_t want = socket->state == kSocketUpgradePending ? n : kLoginAnswerSize;
        if (n < 1 || n < want) {
            if (n > 0) socket->pending.assign(*position, *end);
            *position = *end;
            return false;
        }
        *start = *position;
        *size = int32_t(want);
        *position += want;
        return true;
    }
    if (stream && socket->raw) {
        if (n < 1) return false;
        *start = *position;
        *size = int32_t(n);
        *position = *end;
        return true;
    }
    int64_t header = 0, length = 0;
    const Cut cut = CutFramed(*position, n, &header, &length);
    if (cut == Cut::Message) {
        *start = *position + header;
        *size = int32_t(length);
        *position += header + length;
        return true;
    }
    if (stream) {
        if (cut == Cut::Malformed) {
            Console_Printf("WARNING: Discarding malformed data on socket %d - are you mixing raw/non-raw network APIs?\n",
                           socket->id);
        } else if (n > 0) {
            socket->pending.assign(*position, *end);
        }
        *position = *end;
        return false;
    }
    if (n < 1) return false;
    *start = *position;
    *size = int32_t(n);
    *position = *end;
    return true;
}
