#pragma once
// WebSocket base framing (RFC 6455), the one frame reader of both sides: building final frames,
// reading a frame's header and deciding what it is, answering control frames, and (for a server's
// clients) cutting bytes back into whole messages. The client's worker calls the same reader and
// reads data payloads straight into the message they belong to. Lengths on the wire are big-endian.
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

// Close codes of RFC 6455 7.4.1 that an endpoint sends.
inline constexpr uint16_t kWsCloseNormal = 1000;

// Appends one final frame (FIN set) with the shortest length form; masked with the key when one is
// given. Servers never mask.
void WebSocket_EncodeFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                           const uint32_t* maskKey);

// One frame's header as it stands on the wire.
struct WsFrameHeader {
    bool fin = false;      // the last frame of its message
    uint8_t opcode = 0;    // a WebSocketOpcode
    bool masked = false;   // a mask key follows the length (every client-to-server frame has one)
    uint8_t key[4] = {};   // the mask key; byte i of the payload is XOR-ed with key[i % 4]
    uint64_t length = 0;   // payload bytes
    size_t size = 0;       // header bytes, through the mask key
};

enum class WsFrame {
    Incomplete,  // the header, or a control frame's payload, has not all arrived
    Data,        // text, binary or continuation: `length` payload bytes follow the header
    Close,       // a whole Close frame
    Ping,        // a whole Ping frame
    Pong,        // a whole Pong frame
    Overflow,    // above the largest message (the frame or the message it continues), or a control
                 // frame above 125 bytes (printed): the connection cannot go on
    Unknown,     // an opcode this reader does not know (printed): nothing to resynchronise on
};

// Reads the header of the frame at p (n bytes there) into *h and says what the frame is. A reader
// that holds `assembled` bytes of a message refuses a continuation taking it past `limit` bytes, and
// any frame above it; both before the payload is read. Lines name the socket id.
WsFrame WebSocket_ReadFrame(int32_t socketId, const uint8_t* p, size_t n, uint64_t assembled, int64_t limit,
                            WsFrameHeader* h);

// XORs n payload bytes with the frame's key, the first of them being payload byte `offset`.
void WebSocket_Unmask(const WsFrameHeader& h, uint8_t* bytes, size_t n, uint64_t offset = 0);

// The frame that answers a whole control frame whose unmasked payload is body: a Ping's Pong carries
// its payload, a Close is echoed with its status code (the closing handshake, RFC 6455 5.5.1), a Pong
// has no answer. Masked with the key when one is given.
void WebSocket_Answer(const WsFrameHeader& h, const uint8_t* body, const uint32_t* maskKey, std::vector<uint8_t>* out);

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
