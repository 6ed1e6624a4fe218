#pragma once
// The login handshake of framed TCP connections: the server greets, the client answers with two
// words, the server acknowledges with two more. Client and server both compare every word, so the
// four are fixed here once for both sides.
#include <cstdint>

class qbSocket;

inline constexpr char kLoginGreeting[] = "VH:Tarnix-Connect";  // sent with its zero byte: 18 bytes
inline constexpr int32_t kLoginGreetingSize = 18;
inline constexpr uint32_t kLoginAnswerWord1 = 0x1EAF5EEDu;
inline constexpr uint32_t kLoginAnswerWord2 = 0xF00DCAFEu;
inline constexpr int32_t kLoginAnswerSize = 16;  // word 1, word 2, u32 16, 4 bytes not read
inline constexpr uint32_t kLoginAckWord1 = 0x5EA1AB1Eu;
inline constexpr uint32_t kLoginAckWord2 = 0xACCE55EDu;
inline constexpr int32_t kLoginAckSize = 12;  // word 1, word 2, u32 12
inline constexpr char kServerFull[] = "VH:BYE";

enum class HandshakeResult { Failed = 0, InProgress = 1, Complete = 2 };

// One step of the client side; the socket's handshakeStep and handshakeStart carry it between calls.
HandshakeResult ProcessVHRHandshake(qbSocket* socket);
