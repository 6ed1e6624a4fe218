/*
 * Performs the server side of the WebSocket opening handshake. WebSocket_ServerUpgrade scans the
 * request's header lines, stops at the first wrong value, then checks that the three needed
 * headers were seen. It writes the 101 answer with the key hashed by WebSocket_AcceptKey, and true
 * means that the whole answer was written. The request is taken from one buffer and nothing is
 * kept between calls, so it must be there in full.
 */
#include "runner/net/websocket/websocket_upgrade.h"

#include <cstdint>
#include <cstring>

#include "runner/core/base/base64.h"
#include "runner/core/base/console.h"
#include "runner/core/base/sha1.h"
#include "runner/net/qb_socket.h"

std::string WebSocket_AcceptKey(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    SHA1Context context;
    SHA1_Reset(&context);
    SHA1_Input(&context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    SHA1_Result(&context);
    uint8_t digest[20];
    // SHA-1 yields five 32-bit words, laid out here high byte first: byte 5 is H[1] >> 16.
    for (int i = 0; i < 20; ++i) digest[i] = uint8_t(context.H[i / 4] >> (24 - 8 * (i % 4)));
    // 20 bytes encode to 28 base64 characters, so 32 leaves room for the terminator.
    char encoded[32];
    base64_encode(digest, 20, encoded, sizeof encoded);
    return encoded;
}

namespace {
bool Fail(const qbSocket* s, const char* reason) {
    Console_Printf("Socket(%d): WS handshake failed (%s).\n", s->id, reason);
    return false;
}
}  // namespace

bool WebSocket_ServerUpgrade(qbSocket* s, const uint8_t* bytes, int size) {
    if (size < 4 || std::memcmp(bytes, "GET", 3) != 0) {
        Fail(s, "first packet isn't a HTTP request");
        std::string dump = "Request data:";
        char part[8];
        for (int i = 0; i < size; ++i) {
            // Bytes above 31 are shown as characters and the rest as two hex digits, which keeps
            // line breaks out of the log.
            std::snprintf(part, sizeof part, bytes[i] > 31 ? " %c" : " %02x", unsigned(bytes[i]));
            dump += part;
        }
        Console_Printf("%s\n", dump.c_str());
        return false;
    }
    const std::string request(reinterpret_cast<const char*>(bytes), size_t(size));
    bool upgrade = false, connection = false, haveKey = false;
    std::string key;
    size_t at = 0;
    while (at < request.size()) {
        size_t lineEnd = request.find_first_of("\r\n", at);
        if (lineEnd == std::string::npos) lineEnd = request.size();
        const std::string line = request.substr(at, lineEnd - at);
        // A CR LF pair is skipped as one line end, a lone CR or LF as one character. On the last
        // line this steps past the end and stops the loop.
        at = lineEnd + (request.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(0, colon);
        // The value starts two characters after the colon, past the space; a line ending at its
        // colon gives an empty value.
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (name == "Upgrade") {
            if (value.compare(0, 9, "websocket") != 0) return Fail(s, "'Upgrade' is not 'websocket'");
            upgrade = true;
        } else if (name == "Connection") {
            if (value.find("Upgrade") == std::string::npos) return Fail(s, "'Connection' does not contain 'Upgrade'");
            connection = true;
        } else if (name == "Sec-WebSocket-Key") {
            key = value;
            haveKey = true;
        }
    }
    // When several headers are absent, this order decides which one is reported.
    if (!haveKey) return Fail(s, "'Sec-WebSocket-Key' was not sent");
    if (!connection) return Fail(s, "'Connection' was not sent");
    if (!upgrade) return Fail(s, "'Upgrade' was not sent");
    const std::string answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
        WebSocket_AcceptKey(key) + "\r\n\r\n";
    // A partial write counts as a failed handshake.
    if (s->Write(reinterpret_cast<const uint8_t*>(answer.data()), int(answer.size())) != int(answer.size())) return false;
    Console_Printf("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", s->id);
    return true;
}
