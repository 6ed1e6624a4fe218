#pragma once
// The 12-byte header in front of every framed message, and cutting received bytes back into
// messages. All words are little-endian.
#include <cstddef>
#include <cstdint>

class qbSocket;

inline constexpr uint32_t kPacketMagic = 0xDEADC0DEu;
inline constexpr uint32_t kPacketHeaderSize = 12;
inline constexpr uint32_t kDebugPacketMagic = 0xBE11C0DEu;
inline constexpr uint32_t kDebugPacketHeaderSize = 44;

void PacketHeader_Write(uint8_t* out, uint32_t payloadLength);
uint32_t Packet_ReadU32(const uint8_t* p);
void Packet_WriteU32(uint8_t* p, uint32_t v);

enum class PacketCut { Message, Incomplete, Malformed };

// The first message of the n bytes at p. On Message it is [*start, *start + *size) and *used bytes
// are taken. A stream socket's incomplete packet is Incomplete (the caller keeps its bytes for the
// next read); another magic, or a length above the settings' largest message, is Malformed. A
// datagram is never incomplete: one that is no whole packet is the message itself. A server's
// client waiting for its upgrade gives all bytes as one message, one waiting for its login its
// first 16 bytes; a logged-in debugger client's bytes are one request per chunk (a chunk holding
// several is cut only where the third word ends one right before the next request's header).
PacketCut Packet_Cut(const qbSocket& socket, const uint8_t* p, size_t n, const uint8_t** start, int32_t* size,
                     size_t* used);

// Hands every whole message of the n bytes at p to deliver, in order, while the socket stays open
// (a server's handler may end it). The bytes used: all of them after malformed data, which is
// dropped with the warning.
template <class Deliver>
size_t Packet_CutAll(qbSocket* socket, const uint8_t* p, size_t n, Deliver&& deliver);
bool Packet_SocketOpen(const qbSocket& socket);
void Packet_WarnMalformed(const qbSocket& socket);

template <class Deliver>
size_t Packet_CutAll(qbSocket* socket, const uint8_t* p, size_t n, Deliver&& deliver) {
    size_t at = 0;
    while (Packet_SocketOpen(*socket)) {
        const uint8_t* start = nullptr;
        int32_t size = 0;
        size_t used = 0;
        const PacketCut cut = Packet_Cut(*socket, p + at, n - at, &start, &size, &used);
        if (cut == PacketCut::Malformed) {
            Packet_WarnMalformed(*socket);
            return n;
        }
        if (cut == PacketCut::Incomplete) break;
        at += used;
        deliver(start, size);
    }
    return at;
}
