#pragma once
// The connect of the built-ins: resolve, connect, and for framed sockets the login handshake,
// either waiting (at most the connect time-out) or left to the per-frame pass, which posts the
// outcome as a networking event of type 4.
#include <cstdint>

class qbSocket;

// 0 when connected, or when the connect started and the pass will finish it; negative otherwise.
int ConnectWrap(qbSocket* socket, const char* target, int32_t port, bool handshake);
