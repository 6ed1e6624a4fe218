#pragma once
// Networking async events (68) with their maps: "type" 1 and 2 a server's client arriving and
// leaving, 3 data and 4 the outcome of a connect that did not wait. Taken under "SocketMutex", then "DsMutex" while the map is built; the event is
// posted after "DsMutex" is let go, as every producer of the request list does.
#include <cstdint>

#include "runner/core/event_codes.h"

// {"type" 1 (connected) or 2, "id" = the server, "socket", "port", "other_port", "ip"}.
void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort, const char* ip,
                              bool connected);
// {"type" 3, "id", "size", "server" (a server's client only), "buffer", "ip", "port",
// "message_type" (when not 0)}; the buffer goes after the event. For a server's slot "ip" and
// "port" are its listener's.
void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size, int32_t messageType = 0);
// {"type" 4, "socket", "id", "succeeded" 1 or 0, "ip", "port"}.
void Network_PostConnectResult(int32_t socketId, bool succeeded);
