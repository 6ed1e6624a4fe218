/*
 * Opens outgoing TCP and WebSocket connections and takes them through the optional login
 * handshake. ConnectWrap starts both kinds. With asyncConnect set it returns once the attempt is
 * under way, and repeated UpdateConnect calls finish the work and post the result as an event.
 * Otherwise it waits here and the return value is the result. The flags connecting, wsConnecting
 * and handshaking carry an asynchronous attempt from one UpdateConnect call to the next, while
 * connectStart is the clock for its time-out.
 */
#include "runner/net/socket_connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"
#include "runner/net/login_handshake.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_events.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_address.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_client.h"

namespace {
// Widened before the multiplication so that a long time-out cannot overflow 32 bits; 5000 ms gives
// 5000000.
int64_t TimeoutUs() { return int64_t(Network_Settings().connectTimeoutMs) * 1000; }

// Only O_NONBLOCK changes; the other status flags are read first and written back.
void SetBlocking(int handle, bool blocking) {
    const int flags = fcntl(handle, F_GETFL);
    fcntl(handle, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// The socket's pending error, or -1 when it cannot be read.
int PendingError(int handle) {
    // Reading SO_ERROR also clears it, so callers read it once per attempt and keep the value.
    // Once a connecting socket turns writable, 0 means it connected.
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : -1;
}
}  // namespace

bool qbSocket::ConnectTimedOut() const { return Timing_GetTime() - connectStart > TimeoutUs(); }

// With asyncConnect, 0 means only that the attempt has begun. The address text and port are stored
// before connecting, so they stay set even when the connect fails.
int qbSocket::Connect(const char* host, int32_t toPort) {
    std::optional<sockaddr_in6> to = Socket_ResolveAddress(host);
    if (!to) return -1;
    to->sin6_port = htons(uint16_t(toPort));
    if (!SocketAddress_ToText(*to, &address)) {
        Console_Printf("Socket WSAAddressToStringA failed\n");
        return -1;
    }
    port = toPort;
    if (handle < 0) {
        // Create's failure may be positive; it is negated so that every failure from here is below
        // 0, for example 13 becomes -13.
        if (const int rc = Create()) return rc < 0 ? rc : -rc;
    }
    const int on = 1, off = 0;
    // Game packets are small and wanted now: no waiting to coalesce them.
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A close resets the connection at once instead of lingering in TIME_WAIT with the port held.
    const linger hard{1, 0};
    if (setsockopt(handle, SOL_SOCKET, SO_LINGER, &hard, sizeof hard) != 0)
        Console_Printf("Error (0x%08x): Could not set socket option\n", unsigned(errno));
    // Dual stack: IPv4 hosts are reached as ::ffff:a.b.c.d through the same socket.
    setsockopt(handle, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) | O_NONBLOCK) != 0)
        Console_Printf("ioctlsocket failed with error: %ld\n", long(errno));
    // Non-blocking, so the wait below has a time-out (a blocking connect waits as long as the system likes).
    if (connect(handle, reinterpret_cast<const sockaddr*>(&*to), sizeof *to) != 0 && errno != EINPROGRESS) {
        // Saved first, because printing and closing may both change errno.
        const int error = errno;
        Console_Printf("Socket(%d): Connection to %s failed (%u)\n", id, host, unsigned(error));
        Close();
        return -error;
    }
    if (Network_Settings().asyncConnect) {
        connecting = true;
        // Restarts the clock that ConnectWrap set, so time spent resolving the name does not count
        // against the connect.
        connectStart = Timing_GetTime();
        return 0;
    }
    // The socket turns writable when the connect ends, whether it succeeded or failed, so the
    // pending error has to decide which.
    pollfd p{handle, POLLOUT, 0};
    const int ready = poll(&p, 1, Network_Settings().connectTimeoutMs);
    if (ready > 0) {
        const int error = PendingError(handle);
        if (error == 0) {
            // Back to blocking mode, where the socket's send and receive time-outs apply. The
            // asynchronous path leaves the socket non-blocking.
            SetBlocking(handle, true);
            return 0;
        }
        if (error > 0) {
            Console_Printf("Socket(%d): Connection to %s failed (%u)\n", id, host, unsigned(error));
        } else {
            Console_Printf("Socket(%d): Connection to %s failed (unknown error)\n", id, host);
        }
    } else {
        Console_Printf("Socket(%d): Connection to %s failed (timeout)\n", id, host);
    }
    Close();
    return -1;
}

// Never waits, so it can run every frame. It leaves the handle open on failure; UpdateConnect
// closes it. A poll error counts as still pending and is bounded by the connect time-out.
int qbSocket::PollConnect() {
    pollfd p{handle, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    const int error = PendingError(handle);
    if (error == 0) return 1;
    if (error > 0) {
        Console_Printf("Socket(%d): Connection failed (%u)\n", id, unsigned(error));
    } else {
        Console_Printf("Socket(%d): Connection failed (unknown error)\n", id);
    }
    return -1;
}

// When a login is wanted, success is not posted yet: the handshake reports the final result
// instead, so game code gets one result per attempt.
void qbSocket::PostHandshakeOrResult() {
    if (wantHandshake) {
        handshakeStep = 0;
        handshaking = true;
    } else {
        Network_PostConnectResult(id, true);
    }
}

// The order of the three blocks matters: a connect that completes in one of the first two sets
// handshaking, and the last block then takes the first login step in the same call. Each outcome
// clears its flag, so the next call does not post it again.
void qbSocket::UpdateConnect() {
    if (connecting) {
        const int rc = PollConnect();
        if (rc == 0 && ConnectTimedOut()) {
            Console_Printf("Socket(%d): Socket connection timed out (start=%lld, now=%lld)\n", id,
                           static_cast<long long>(connectStart), static_cast<long long>(Timing_GetTime()));
        }
        // The time-out counts only while the connect is pending. One found complete on a late call
        // still succeeds.
        if (rc < 0 || (rc == 0 && ConnectTimedOut())) {
            connecting = false;
            Close();
            Network_PostConnectResult(id, false);
        } else if (rc > 0) {
            connecting = false;
            PostHandshakeOrResult();
        }
    }
    if (wsConnecting) {
        // Read once, because the client's own thread can change the state between the checks
        // below.
        const int state = wsClient->GetState();
        if (state == WebSocketClient::kConnecting && ConnectTimedOut()) {
            Console_Printf("Socket(%d): WebSocket connection timed out (start=%lld, now=%lld)\n", id,
                           static_cast<long long>(connectStart), static_cast<long long>(Timing_GetTime()));
        }
        if (state == WebSocketClient::kFailed || (state == WebSocketClient::kConnecting && ConnectTimedOut())) {
            wsConnecting = false;
            wsClient.reset();
            Network_PostConnectResult(id, false);
        } else if (state == WebSocketClient::kConnected) {
            wsConnecting = false;
            PostHandshakeOrResult();
        }
    }
    if (handshaking) {
        // One step per call. Any result other than Failed or Complete leaves handshaking set, and
        // the next call continues.
        const HandshakeResult r = ProcessVHRHandshake(this);
        if (r == HandshakeResult::Failed) {
            handshaking = false;
            // Serves both kinds: a TCP socket has no WebSocket client to reset.
            wsClient.reset();
            Close();
            Network_PostConnectResult(id, false);
        } else if (r == HandshakeResult::Complete) {
            handshaking = false;
            Network_PostConnectResult(id, true);
        }
    }
}

// wsUrl must already hold the parsed target, and connectStart must be set, since this does not
// start the clock.
void qbSocket::StartWebSocket() {
    wsClient = std::make_unique<WebSocketClient>(id, *wsUrl, wsProtocol, Network_Settings().maxMessageBytes);
    wsConnecting = true;
}

namespace {
// Kinds 6 and 7: the target as a WebSocket URL, kind 7 always secure; a port argument replaces the
// URL's. False (printed) when it does not parse.
bool TakeWebSocketUrl(qbSocket* s, const char* target, int32_t port) {
    std::optional<WebSocketUrl> url = WebSocketUrl_Parse(target, s->kind == kSocketWss);
    if (!url) {
        Console_Printf("Unable to parse WebSocket URL '%s'\n", target);
        return false;
    }
    if (s->kind == kSocketWss && !url->secure) {
        Console_Printf("Socket type is eSocketType_wss, but URL (%s) is insecure - upgrading to wss://\n", target);
        url->secure = true;
        // Only port 80 moves to the secure default; a URL with port 8080 keeps it. A nonzero port
        // argument is applied afterwards and wins over both.
        if (url->port == 80) url->port = 443;
    }
    if (port != 0) url->port = uint16_t(port);
    s->wsUrl = url;
    s->address = url->host;
    s->port = url->port;
    return true;
}

// The end of a waiting WebSocket connect that did not succeed.
int FailWebSocket(qbSocket* s) {
    // Also ends a failed TCP login, where there is no client to drop. Returning -1 lets callers
    // return the result directly.
    s->wsConnecting = false;
    s->wsClient.reset();
    return -1;
}
}  // namespace

// Returns 0 or a negative error. The synchronous path posts no connect event itself, so the caller
// must use the return value.
int ConnectWrap(qbSocket* s, const char* target, int32_t port, bool handshake) {
    const bool websocket = s->kind == kSocketWs || s->kind == kSocketWss;
    if (websocket && !TakeWebSocketUrl(s, target, port)) return -1;
    // Set before the connect starts, because UpdateConnect reads it when an asynchronous connect
    // completes.
    s->wantHandshake = handshake;
    s->connectStart = Timing_GetTime();
    if (websocket) {
        s->StartWebSocket();
    } else if (const int rc = s->Connect(target, port)) {
        Console_Printf("Socket ConnectWrap failed error:%d\n", rc);
        return rc > 0 ? -1 : rc;
    }
    if (Network_Settings().asyncConnect) {
        Console_Printf("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n", handshake ? 1 : 0, s->id);
        return 0;
    }
    if (websocket) {
        Console_Printf("Socket(%d): Waiting for synchronous connection to %s to complete...\n", s->id, s->wsUrl->host.c_str());
        int state = WebSocketClient::kConnecting;
        // A time-out leaves the state at kConnecting, which the check after the loop treats as
        // failure. The limit is tested between waits, so it can be overrun by about one wait.
        while (state == WebSocketClient::kConnecting && !s->ConnectTimedOut()) {
            // In short waits with this process's servers polled between: one of them may be the peer.
            state = s->wsClient->Wait(50);
            Network_ProcessServers();
        }
        s->wsConnecting = false;
        if (state != WebSocketClient::kConnected) return FailWebSocket(s);
    }
    if (s->wantHandshake) {
        // This loop drives the login itself and leaves handshaking alone; setting it would make
        // UpdateConnect step the same handshake too.
        s->handshakeStep = 0;
        for (;;) {
            const HandshakeResult r = ProcessVHRHandshake(s);
            if (r == HandshakeResult::Complete) break;
            if (r == HandshakeResult::Failed) {
                s->Close();
                return FailWebSocket(s);
            }
            // Wake for the peer's bytes instead of spinning; the step's own clock decides time-outs.
            // A server of this process may be the peer: it is polled between the waits.
            Network_ProcessServers();
            // A WebSocket's connection belongs to its client's thread, so there is no handle here
            // to poll and a short sleep takes its place. For TCP, poll returns as soon as bytes
            // arrive, after 10 ms at the latest.
            if (websocket) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                pollfd p{s->handle, POLLIN, 0};
                poll(&p, 1, 10);
            }
        }
    }
    Console_Printf("Socket(%d): Synchronous connection completed\n", s->id);
    return 0;
}
