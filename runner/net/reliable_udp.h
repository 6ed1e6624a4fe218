#pragma once
// Reliable datagrams: a checksummed header with a packet id in front of each datagram; receivers
// acknowledge the ids they have seen and drop repeats, senders resend until acknowledged. State is
// kept per peer (socket, address, port); everything runs on the main thread under "SocketMutex".
#include <cstdint>
#include <string>

class qbSocket;

inline constexpr int32_t kReliableHeaderSize = 12;  // u32 CRC of bytes 4.., u32 kind, u32 packet id
inline constexpr int32_t kReliableRingSize = 255;
// Senders are not authenticated: past this many peers the one heard from least recently is
// forgotten, so forged senders cannot grow memory without end.
inline constexpr int32_t kReliableMaxPeers = 1024;
inline constexpr int64_t kReliableAckIntervalUs = 1000000;
inline constexpr int64_t kReliableResendIntervalUs = 3000000;

enum ReliableKind : uint32_t { kReliableUnreliable = 0, kReliableData = 1, kReliableAck = 2 };

// Sends the bytes as reliable data to host:port through the socket of the slot and keeps them until
// acknowledged. n when all went, -4 when no more than the header went, the send's negative result.
int ReliableUdp_Send(int32_t socketId, const char* host, int32_t port, const uint8_t* bytes, int n);
// Filters a datagram of a reliable socket: true with *position moved to the payload when there is
// one for the game; false (printed where the datagram was bad or repeated) when it is dropped or
// was an acknowledgement.
bool ReliableUdp_Receive(int32_t socketId, const uint8_t** position, const uint8_t* end, const std::string& address,
                         int32_t port);
// The per-frame timers: acknowledgements due, then at most one resend.
void ReliableUdp_Update();
// Forgets every peer and pending datagram (game end).
void ReliableUdp_Reset();
// Pending datagrams and peer records, for tests of the limits.
int ReliableUdp_PendingCount();
int ReliableUdp_PeerCount();
