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
    Message,     // *payload holds one whole message
    Skipped,     // a control frame (pings are answered) or a piece of a message: go on
    Incomplete,  // the frame is not whole yet: its bytes stay for the next read
    Close,       // the client closed: its Close frame is echoed, the connection must end
    Overflow,    // a frame or message above the largest message: the connection must end
    Unknown,     // an opcode we do not know: the rest of the bytes is dropped
};

// The first frame of the n bytes at p on a WebSocket server's client (bytes arrive masked and are
// unmasked in place); *used bytes are taken, the whole frame for every result but Incomplete. The
// payload stays valid until the bytes or the socket's next message change.
WsCut WebSocket_CutFrame(qbSocket* socket, uint8_t* p, size_t n, size_t* used, const uint8_t** payload, size_t* size,
                         bool* text);
