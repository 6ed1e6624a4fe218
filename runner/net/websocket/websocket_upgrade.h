#pragma once
// The HTTP/1.1 upgrade that turns a connection into a WebSocket (RFC 6455 section 4).
#include <string>

class qbSocket;

// base64 of the SHA-1 of the key followed by the protocol's fixed GUID.
std::string WebSocket_AcceptKey(const std::string& key);

// A server's answer to its client's first message: checks the request (printing why it fails) and
// writes the "101 Switching Protocols" answer. No sub-protocol is echoed.
bool WebSocket_ServerUpgrade(qbSocket* client, const uint8_t* bytes, int size);
