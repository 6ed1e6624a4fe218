#include "runner/net/websocket/websocket_frame.h"

#include <cstring>

#include "runner/core/base/console.h"
#include "runner/net/byte_inbox.h"
#include "runner/net/net_settings.h"
#include "runner/net/qb_socket.h"

void WebSocket_EncodeFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                           const uint32_t* maskKey) {
    const uint8_t maskBit = maskKey ? 0x80 : 0;
    out->push_back(uint8_t(0x80 | (opcode & 0x0F)));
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
        for (int i = 0; i < 4; ++i) key[i] = uint8_t(*maskKey >> (24 - 8 * i));
        out->insert(out->end(), key, key + 4);
    }
    const size_t at = out->size();
    out->resize(at + length);
    for (size_t i = 0; i < length; ++i) (*out)[at + i] = uint8_t(payload[i] ^ key[i & 3]);
}

namespace {
// Header fields of the frame at p (n bytes there); false while the header is incomplete.
struct FrameHeader {
    bool fin;           // the last frame of its message
    uint8_t opcode;     // kWsContinuation, kWsText, kWsBinary or a control frame's
    bool masked;        // a mask key follows the length (every client-to-server frame has one)
    uint64_t length;    // payload bytes
    size_t headerSize;  // through the mask key
};

bool ReadHeader(const uint8_t* p, size_t n, FrameHeader* h) {
    if (n < 2) return false;
    h->fin = (p[0] & 0x80) != 0;
    h->opcode = p[0] & 0x0F;
    h->masked = (p[1] & 0x80) != 0;
    h->length = p[1] & 0x7F;
    size_t at = 2;
    const int extra = h->length == 126 ? 2 : h->length == 127 ? 8 : 0;
    if (extra) {
        if (n < at + size_t(extra)) return false;
        h->length = 0;
        for (int i = 0; i < extra; ++i) h->length = h->length << 8 | p[at + size_t(i)];
        at += size_t(extra);
    }
    if (h->masked) at += 4;
    h->headerSize = at;
    return n >= at;
}

void Unmask(uint8_t* payload, uint64_t length, const uint8_t* key) {
    for (uint64_t i = 0; i < length; ++i) payload[i] ^= key[i & 3];
}
}  // namespace

WsCut WebSocket_CutFrame(qbSocket* s, uint8_t* p, size_t n, size_t* used, const uint8_t** payload, size_t* size,
                         bool* text) {
    const int64_t limit = Network_Settings().maxMessageBytes;
    FrameHeader h{};
    const bool headerWhole = ReadHeader(p, n, &h);
    if (headerWhole && h.length > uint64_t(limit)) {
        Console_Printf("Socket(%d): WebSocket frame of %llu bytes is above the largest message, closing.\n", s->id,
                       static_cast<unsigned long long>(h.length));
        return WsCut::Overflow;
    }
    if (!headerWhole || n - h.headerSize < h.length) return WsCut::Incomplete;
    uint8_t* body = p + h.headerSize;
    if (h.masked) Unmask(body, h.length, body - 4);
    *used = h.headerSize + size_t(h.length);
    switch (h.opcode) {
        case kWsContinuation:
        case kWsText:
        case kWsBinary:
            if (h.opcode != kWsContinuation) s->wsText = h.opcode == kWsText;
            if (h.fin && h.opcode != kWsContinuation) {
                *payload = body;
                *size = size_t(h.length);
                *text = s->wsText;
                return WsCut::Message;
            }
            if (h.opcode != kWsContinuation) s->wsMessage.clear();
            if (int64_t(s->wsMessage.size() + h.length) > limit) {
                Console_Printf("Socket(%d): WebSocket message is above the largest message, closing.\n", s->id);
                return WsCut::Overflow;
            }
            s->wsMessage.insert(s->wsMessage.end(), body, body + h.length);
            if (!h.fin) return WsCut::Skipped;
            s->wsDelivered.swap(s->wsMessage);
            s->wsMessage.clear();
            // A large assembled message does not stay held after the next one.
            if (s->wsMessage.capacity() > kInboxAllowance) std::vector<uint8_t>().swap(s->wsMessage);
            *payload = s->wsDelivered.data();
            *size = s->wsDelivered.size();
            *text = s->wsText;
            return WsCut::Message;
        case kWsClose: {
            if (h.length >= 2) {
                Console_Printf("Socket(%d): Connection closed, error code %d.\n", s->id, int(body[0]) << 8 | body[1]);
            } else {
                Console_Printf("Socket(%d): Connection closed, no error.\n", s->id);
            }
            // The closing handshake (RFC 6455 5.5.1): the same code goes back before the connection ends.
            std::vector<uint8_t> echo;
            WebSocket_EncodeFrame(&echo, kWsClose, body, h.length >= 2 ? 2 : 0, nullptr);
            s->Write(echo.data(), int(echo.size()));
            return WsCut::Close;
        }
        case kWsPing: {
            std::vector<uint8_t> pong;
            WebSocket_EncodeFrame(&pong, kWsPong, body, size_t(h.length), nullptr);
            s->Write(pong.data(), int(pong.size()));
            return WsCut::Skipped;
        }
        case kWsPong:
            return WsCut::Skipped;
        default:
            Console_Printf("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", s->id, h.opcode,
                           unsigned(p[0]), int(n));
            return WsCut::Unknown;
    }
}
