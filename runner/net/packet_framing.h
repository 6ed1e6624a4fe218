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

// The next message between *position and end. On success *position moves past it and the message
// is [*start, *start + *size). When the socket holds bytes of an earlier read, the new bytes join
// them and *position and *end move into the joined bytes (valid until the next call). Bytes of an
// incomplete packet on a stream socket are kept on the socket for the next call; malformed bytes
// (another magic, or a length above the settings' largest message) are dropped with a warning. A
// server's client waiting for its upgrade gives all bytes as one message, one waiting for its login
// its first 16 bytes.
bool UnpackVHR(qbSocket* socket, const uint8_t** position, const uint8_t** end, const uint8_t** start,
               int32_t* size);
