/*
 * Turns socket happenings into networking async events: each function fills a new ds_map and posts
 * it under kAsyncNetworking. The data and connect-result events look the socket up by id under
 * SocketMutex and then take the map lock, and that order must stay the same to avoid a deadlock.
 * The map lock is released before posting, which is why the map id is declared outside the inner
 * block.
 */
#include "runner/net/network_events.h"

#include <string>
#include <vector>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/async/async_events.h"
#include "runner/core/ref_types.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"

// Works purely from its arguments and looks up no socket, so it takes only the map lock itself.
void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort, const char* ip,
                              bool connected) {
    int32_t map;
    {
        DsMutexHold ds;
        map = DsMap_CreateFromList({{"type", connected ? 1.0 : 2.0, nullptr},
                                    {"id", double(serverId), nullptr},
                                    {"socket", double(socketId), nullptr},
                                    {"port", double(port), nullptr},
                                    {"other_port", double(otherPort), nullptr},
                                    {"ip", 0, ip}});
    }
    // Passes -1 because this event has no buffer.
    AsyncEvent_PostWithBuffer(map, -1, kAsyncNetworking);
}

void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size, int32_t messageType) {
    std::lock_guard hold(SocketMutex());
    const qbSocket* s = SocketTable_SocketOrListener(socketId);
    // A copy that lives until the function ends, so the pointer put into the list stays valid
    // while the map is built. An id that finds no socket still posts, with an empty address and
    // port 0.
    const std::string ip = s ? s->address : std::string();
    const double port = s ? s->port : 0;
    // Needs both an owner and the socket itself in the slot, so a listener reached through a
    // server's id gets no "server" entry.
    const bool client = s && s->owner && SocketTable_Get(socketId) == s;
    int32_t map;
    {
        DsMutexHold ds;
        // A vector, because the entries for "server" and "message_type" are added only when they
        // apply.
        std::vector<DsMapItem> entries = {{"type", 3, nullptr},
                                               {"id", double(socketId), nullptr},
                                               {"size", double(size), nullptr},
                                               {"ip", 0, ip.c_str()},
                                               {"port", port, nullptr}};
        if (client) entries.push_back({"server", double(s->owner->id), nullptr});
        if (messageType) entries.push_back({"message_type", double(messageType), nullptr});
        map = DsMap_CreateFromList(int(entries.size()), entries.data());
        // The buffer goes in as a typed reference, which the list's number and text fields cannot
        // express, so it is added separately.
        RValue key{}, value{};
        RValue_InitConstString(&key, "buffer");
        BuiltinVar_OutRef(&value, kRefTypeBuffer, bufferId);
        DsMap_Lookup(map)->Add(&key, &value);
        // The map holds its own copies: the key's string would otherwise stay behind every message.
        RValue_Release(&key);
        RValue_Release(&value);
    }
    AsyncEvent_PostWithBuffer(map, bufferId, kAsyncNetworking);
}

// Writes the same id under "socket" and "id". If the socket is already gone, the event is still
// posted with port 0.
void Network_PostConnectResult(int32_t socketId, bool succeeded) {
    std::lock_guard hold(SocketMutex());
    const qbSocket* s = SocketTable_SocketOrListener(socketId);
    const std::string ip = s ? s->address : std::string();
    int32_t map;
    {
        DsMutexHold ds;
        map = DsMap_CreateFromList({{"type", 4, nullptr},
                                    {"socket", double(socketId), nullptr},
                                    {"id", double(socketId), nullptr},
                                    {"succeeded", succeeded ? 1.0 : 0.0, nullptr},
                                    {"ip", 0, ip.c_str()},
                                    {"port", s ? double(s->port) : 0.0, nullptr}});
    }
    AsyncEvent_PostWithBuffer(map, -1, kAsyncNetworking);
}
