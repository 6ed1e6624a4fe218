#pragma once
// The net area's mutable run state in one record, reached through Network_State(): the HTTP client's
// switches, the link-local interface set, the live wallpaper's link and the debugger's server hooks.
// The settings the game writes are a record of their own (net_settings.h); the socket, transfer and
// reliable-UDP tables stay beside the code that locks them.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

#include "runner/net/network_manager.h"
#include "runner/net/qb_server.h"

struct HttpClientState {
    bool logErrors = false;           // "HttpError:" console lines for failed requests
    int32_t connectTimeoutMs = 60000;  // per request's connect, 1 ms .. 10 minutes
    // Seconds a transfer may go without a byte before it fails, 1 .. 3600; read by transfer threads.
    std::atomic<int32_t> stallTimeoutS{60};
};

// The interfaces multicast runs on, rebuilt on the main thread when a change was noticed.
struct NetworkInterfaceState {
    bool started = false;  // the socket layer's one-time start-up ran (under SocketMutex)
    int notices = -1;      // netlink socket that tells of link and address changes; -1 when none
    // Raised at start, so that the first pass builds the set, and by any thread that saw a change.
    std::atomic<bool> changed{true};
    std::set<uint32_t> interfaces;  // interface indices with an IPv6 link-local address
};

struct NetworkState {
    HttpClientState http;                              // the switches of HTTP requests (http_client.h)
    NetworkInterfaceState interfaces;                  // read by multicast sends and joins
    std::unique_ptr<NetworkManager> wallpaperLink;     // null outside wallpaper mode
    NetworkMessageHandler wallpaperHandler = nullptr;  // installed from above; null drops messages
    int32_t wallpaperTestPort = 0;                     // tests only: the port the next link uses (0: the host's)
    DebuggerServerHooks debuggerHooks;                 // for servers opened with the debugger's mark
};
// Made on first use and never destroyed: transfer threads and sockets still open at exit may reach it
// after static objects end.
NetworkState& Network_State();
