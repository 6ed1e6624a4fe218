#pragma once
// "ws://host:port/path" and "wss://..." addresses of WebSocket sockets.
#include <cstdint>
#include <optional>
#include <string>

struct WebSocketUrl {
    bool secure = false;     // wss: TLS over the connection
    std::string host;        // a name or address
    uint16_t port = 80;      // 443 when secure and none was given
    std::string path = "/";  // query included
};

// Without a scheme the URL is secure as asked (kind 7) and starts with the host. Nothing for another
// scheme, an empty host, a port that is not 1 to 5 digits up to 65,535, or text after the host or
// port that does not start with "/".
std::optional<WebSocketUrl> WebSocketUrl_Parse(const std::string& text, bool defaultSecure);
