#pragma once
// Networking async events (68) with their maps: "type" 3 data and 4 the outcome of a connect that
// did not wait. Taken under "SocketMutex", then "DsMutex" while the map is built; the event is
// posted after "DsMutex" is let go, as every producer of the request list does.
#include <cstdint>

inline constexpr int32_t kAsyncNetworking = 68;

// {"type" 3, "id", "size", "buffer", "ip", "port"}; the buffer goes after the event.
void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size);
// {"type" 4, "socket", "id", "succeeded" 1 or 0, "ip", "port"}.
void Network_PostConnectResult(int32_t socketId, bool succeeded);
