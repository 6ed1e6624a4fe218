/*
 * Splits a WebSocket address from left to right into scheme, host, port and path, with one index
 * moving past each part and an empty result at the first part that does not fit.
 */
#include "runner/net/websocket/websocket_url.h"

#include <cctype>

std::optional<WebSocketUrl> WebSocketUrl_Parse(const std::string& text, bool defaultSecure) {
    WebSocketUrl url;
    url.secure = defaultSecure;
    size_t at = 0;
    const size_t scheme = text.find("://");
    if (text.size() >= 3 && scheme != std::string::npos) {
        const std::string name = text.substr(0, scheme);
        if (name == "ws") {
            url.secure = false;
        } else if (name == "wss") {
            url.secure = true;
        } else {
            return std::nullopt;
        }
        at = scheme + 3;
    }
    const size_t hostEnd = text.find_first_of(":/", at);
    url.host = text.substr(at, hostEnd == std::string::npos ? std::string::npos : hostEnd - at);
    if (url.host.empty()) return std::nullopt;
    at = hostEnd == std::string::npos ? text.size() : hostEnd;
    url.port = url.secure ? 443 : 80;
    if (at < text.size() && text[at] == ':') {
        uint32_t port = 0;
        size_t digits = 0;
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
            port = port * 10 + uint32_t(text[at] - '0');
            // Checked after each digit, so a long run of digits cannot overflow port.
            if (port > 65535) return std::nullopt;
        }
        if (digits == 0) return std::nullopt;
        url.port = uint16_t(port);
    }
    // With nothing left, path keeps its default "/".
    if (at == text.size()) return url;
    if (text[at] != '/') return std::nullopt;
    url.path = text.substr(at);
    return url;
}
