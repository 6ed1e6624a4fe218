#pragma once
// WebSocket base framing (RFC 6455): building final frames, and cutting a server's client's bytes
// back into whole messages, answering pings on the way. Lengths on the wire are big-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

class qbSocket;

enum WebSocketOpcode : uint8_t {
    kWsContinuation = 0,
    kWsText = 1,
    kWsBinary = 2,
    kWsClose = 8,
    kWsPing = 9,
    kWsPong = 10,
};

// Appends one final frame (FIN set) with the shortest length form; masked with the key when one is
// given. Servers never mask.
void WebSocket_EncodeFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                           const uint32_t* maskKey);

enum class WsCut {
    Message,   // *payload holds one whole message
    None,      // nothing whole yet, a close frame, or an opcode we do not know
    Overflow,  // a frame or message above the largest message: the connection must end
};

// The next whole message between *position and end of a WebSocket server's client (bytes arrive
// masked). A client still waiting for its upgrade gets all bytes as one message. The payload stays
// valid until the next call on the socket.
WsCut WebSocket_ParseFrames(qbSocket* socket, const uint8_t** position, const uint8_t* end, const uint8_t** payload,
                            size_t* size, bool* text);
