/*
 * Turns WebSocket wire bytes into messages and builds the frames that go back. WebSocket_CutFrame
 * takes one frame at a time: WebSocket_ReadFrame judges the header, the payload is unmasked in
 * place, and the result is a message, a stored piece or a reply made by WebSocket_Answer and
 * WebSocket_EncodeFrame. Pieces gather in the socket's wsMessage and move to wsDelivered when the
 * last one arrives, with wsText keeping their kind. That state lasts between calls, so a socket's
 * frames must be cut in the order they arrived.
 */
#include "runner/net/websocket/websocket_frame.h"

#include <cstring>

#include "runner/core/base/console.h"
#include "runner/net/byte_inbox.h"
#include "runner/net/net_settings.h"
#include "runner/net/qb_socket.h"

namespace {
// RFC 6455 5.5: a control frame's payload fits the 7-bit length.
constexpr uint64_t kMaxControlPayload = 125;

bool IsControl(uint8_t opcode) { return opcode == kWsClose || opcode == kWsPing || opcode == kWsPong; }
}  // namespace

void WebSocket_EncodeFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                           const uint32_t* maskKey) {
    // The mask flag shares its byte with the 7-bit length, so it is OR-ed into whichever length
    // form is chosen.
    const uint8_t maskBit = maskKey ? 0x80 : 0;
    out->push_back(uint8_t(0x80 | (opcode & 0x0F)));
    // Values 126 and 127 mark the longer forms, so 125 is the last length that fits here. A length
    // of 300 is written as 126, 0x01, 0x2C.
    if (length <= 125) {
        out->push_back(uint8_t(maskBit | length));
    } else if (length <= 65535) {
        out->push_back(uint8_t(maskBit | 126));
        for (int shift = 8; shift >= 0; shift -= 8) out->push_back(uint8_t(length >> shift));
    } else {
        out->push_back(uint8_t(maskBit | 127));
        for (int shift = 56; shift >= 0; shift -= 8) out->push_back(uint8_t(uint64_t(length) >> shift));
    }
    uint8_t key[4] = {};
    if (maskKey) {
        // The key goes out most significant byte first: 0x11223344 becomes 11 22 33 44.
        for (int i = 0; i < 4; ++i) key[i] = uint8_t(*maskKey >> (24 - 8 * i));
        out->insert(out->end(), key, key + 4);
    }
    // An index rather than a pointer, since out may already hold earlier frames and resize can
    // move its storage. For the same reason payload must not point into out.
    const size_t at = out->size();
    out->resize(at + length);
    for (size_t i = 0; i < length; ++i) (*out)[at + i] = uint8_t(payload[i] ^ key[i & 3]);
}

WsFrame WebSocket_ReadFrame(int32_t socketId, const uint8_t* p, size_t n, uint64_t assembled, int64_t limit,
                            WsFrameHeader* h) {
    // Until the header is whole *h is only partly filled, and size is not set.
    if (n < 2) return WsFrame::Incomplete;
    h->fin = (p[0] & 0x80) != 0;
    h->opcode = p[0] & 0x0F;
    h->masked = (p[1] & 0x80) != 0;
    h->length = p[1] & 0x7F;
    size_t at = 2;
    const int extra = h->length == 126 ? 2 : h->length == 127 ? 8 : 0;
    // Everything through the mask key must be there before it is read: a masked frame with a
    // 2-byte length needs 2 + 2 + 4 = 8 bytes.
    if (n < at + size_t(extra) + (h->masked ? 4 : 0)) return WsFrame::Incomplete;
    if (extra) {
        h->length = 0;
        // Big-endian bytes are folded in from the left: 0x01, 0x2C gives 1 * 256 + 44 = 300.
        for (int i = 0; i < extra; ++i) h->length = h->length << 8 | p[at + size_t(i)];
        at += size_t(extra);
    }
    if (h->masked) {
        std::memcpy(h->key, p + at, 4);
        at += 4;
    }
    h->size = at;
    // Refused on the header alone: a peer cannot make the reader wait for (and hold) what it announces.
    if (h->length > uint64_t(limit)) {
        Console_Printf("Socket(%d): WebSocket frame of %llu bytes is above the largest message, closing.\n", socketId,
                       static_cast<unsigned long long>(h->length));
        return WsFrame::Overflow;
    }
    // Only a continuation adds to what is held. With 900 bytes assembled and a limit of 1000, a
    // continuation of 101 is refused.
    if (h->opcode == kWsContinuation && assembled + h->length > uint64_t(limit)) {
        Console_Printf("Socket(%d): WebSocket message is above the largest message, closing.\n", socketId);
        return WsFrame::Overflow;
    }
    if (IsControl(h->opcode) && h->length > kMaxControlPayload) {
        Console_Printf("Socket(%d): WebSocket control frame of %llu bytes is above %u bytes, closing.\n", socketId,
                       static_cast<unsigned long long>(h->length), unsigned(kMaxControlPayload));
        return WsFrame::Overflow;
    }
    // Data frames are reported on the header alone, so a caller that needs the whole payload must
    // check for it, as WebSocket_CutFrame does.
    switch (h->opcode) {
        case kWsContinuation:
        case kWsText:
        case kWsBinary:
            return WsFrame::Data;
        default:
            break;
    }
    // The rest are read whole; an unknown opcode is reported once its frame has arrived.
    if (n - at < h->length) return WsFrame::Incomplete;
    switch (h->opcode) {
        case kWsClose:
            return WsFrame::Close;
        case kWsPing:
            return WsFrame::Ping;
        case kWsPong:
            return WsFrame::Pong;
        default:
            Console_Printf("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", socketId, h->opcode,
                           unsigned(p[0]), int(n));
            return WsFrame::Unknown;
    }
}

void WebSocket_Unmask(const WsFrameHeader& h, uint8_t* bytes, size_t n, uint64_t offset) {
    if (!h.masked) return;
    uint8_t key[4];
    // The key is turned so that the loop below can start at 0: for offset 5, the first byte uses
    // h.key[1].
    for (unsigned i = 0; i < 4; ++i) key[i] = h.key[(offset + i) & 3];
    for (size_t i = 0; i < n; ++i) bytes[i] ^= key[i & 3];
}

void WebSocket_Answer(const WsFrameHeader& h, const uint8_t* body, const uint32_t* maskKey, std::vector<uint8_t>* out) {
    if (h.opcode == kWsPing) WebSocket_EncodeFrame(out, kWsPong, body, size_t(h.length), maskKey);
    // Only the two-byte status code is echoed, without any reason text; a shorter payload gets an
    // empty Close.
    if (h.opcode == kWsClose) WebSocket_EncodeFrame(out, kWsClose, body, h.length >= 2 ? 2 : 0, maskKey);
}

WsCut WebSocket_CutFrame(qbSocket* s, uint8_t* p, size_t n, size_t* used, const uint8_t** payload, size_t* size,
                         bool* text) {
    WsFrameHeader h;
    // The size of wsMessage goes in as the bytes already assembled, so the limit covers the whole
    // message and not just one frame.
    const WsFrame frame =
        WebSocket_ReadFrame(s->id, p, n, s->wsMessage.size(), Network_Settings().maxMessageBytes, &h);
    if (frame == WsFrame::Overflow) return WsCut::Overflow;
    if (frame == WsFrame::Unknown) return WsCut::Unknown;
    // The subtraction cannot wrap, because a Data result means that the full header lies within n.
    if (frame == WsFrame::Incomplete || n - h.size < h.length) return WsCut::Incomplete;
    uint8_t* body = p + h.size;
    // Unmasking waits for the whole frame: it changes the caller's bytes, and a second pass over
    // them on a later try would mask them again.
    WebSocket_Unmask(h, body, size_t(h.length));
    *used = h.size + size_t(h.length);
    std::vector<uint8_t> answer;
    switch (frame) {
        case WsFrame::Data:
            // A continuation carries no kind of its own, so it keeps the one set by the first
            // frame.
            if (h.opcode != kWsContinuation) s->wsText = h.opcode == kWsText;
            // A message in a single frame is handed out straight from the caller's buffer, without
            // a copy.
            if (h.fin && h.opcode != kWsContinuation) {
                *payload = body;
                *size = size_t(h.length);
                *text = s->wsText;
                return WsCut::Message;
            }
            if (h.opcode != kWsContinuation) s->wsMessage.clear();
            s->wsMessage.insert(s->wsMessage.end(), body, body + h.length);
            if (!h.fin) return WsCut::Skipped;
            // The swap keeps the finished message readable while wsMessage takes in the next one,
            // and hands the older buffer back for reuse.
            s->wsDelivered.swap(s->wsMessage);
            s->wsMessage.clear();
            // A large assembled message does not stay held after the next one.
            if (s->wsMessage.capacity() > kInboxAllowance) std::vector<uint8_t>().swap(s->wsMessage);
            *payload = s->wsDelivered.data();
            *size = s->wsDelivered.size();
            *text = s->wsText;
            return WsCut::Message;
        case WsFrame::Close:
            if (h.length >= 2) {
                // The code is big-endian: 0x03, 0xE8 prints as 1000.
                Console_Printf("Socket(%d): Connection closed, error code %d.\n", s->id, int(body[0]) << 8 | body[1]);
            } else {
                Console_Printf("Socket(%d): Connection closed, no error.\n", s->id);
            }
            // The same code goes back before the connection ends.
            WebSocket_Answer(h, body, nullptr, &answer);
            s->Write(answer.data(), int(answer.size()));
            return WsCut::Close;
        case WsFrame::Ping:
            WebSocket_Answer(h, body, nullptr, &answer);
            s->Write(answer.data(), int(answer.size()));
            return WsCut::Skipped;
        default:
            return WsCut::Skipped;
    }
}
