#include "runner/net/network_manager.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_state.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"

namespace {

constexpr char kPing[] = "{\"type\": \"ping\"}";

// A connect that did not wait may already know its refusal (the loopback answers at once): the
// negative error then, so start-up reports it instead of a ping failing 10 seconds later.
int KnownConnectError(int handle) {
    pollfd p{handle, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return 0;
    return -error;
}

// The packet sized to the message, so a long text never runs past it.
int32_t SendMessage(qbSocket* socket, const char* text, int32_t length) {
    std::vector<uint8_t> packet(size_t(length) + 4);
    Packet_WriteU32(packet.data(), uint32_t(length));
    if (length > 0) std::memcpy(packet.data() + 4, text, size_t(length));
    return socket->Write(packet.data(), int(packet.size()));
}
}  // namespace

NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::DropSocket() {
    socket_.reset();
    pending_.clear();
}

void NetworkManager::Connect() {
    if (socket_) return;
    Winsock_Init();
    auto socket = std::make_unique<qbSocket>(kSocketTcp);
    socket->AllocReceiveBuffer(bufferSize + 1);
    socket->Create();
    Console_Printf("Connecting to %s:%i...\n", host.c_str(), port);
    bool& async = Network_Settings().asyncConnect;
    const bool before = async;
    async = true;
    int result = socket->Connect(host.c_str(), port);
    int error = errno;
    async = before;
    if (result == 0 && socket->handle >= 0) {
        result = KnownConnectError(socket->handle);
        if (result < 0) error = -result;
    }
    if (result < 0) {
        Console_Printf("Error connecting socket to %s:%i. Error code: %i, errno: %i!\n", host.c_str(), port, result, error);
        socket->Close();
        return;
    }
    pending_.clear();
    socket_ = std::move(socket);
}

// A host that went away: its end is closed or broken and nothing is left to read.
bool NetworkManager::PeerClosed() const {
    pollfd p{socket_->handle, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return true;
    return (p.revents & POLLRDHUP) && socket_->BytesAvailable() == 0;
}

int32_t NetworkManager::Send(const char* text, int32_t length) {
    if (!socket_ || length < 0) return -1;
    const int32_t result = SendMessage(socket_.get(), text, length);
    if (result < 0) Console_Printf("Error sending packet. Error code: %i!\n", result);
    return result;
}

bool NetworkManager::CutMessages() {
    while (pending_.size() >= 4) {
        const int32_t n = int32_t(Packet_ReadU32(pending_.data()));
        if (n < 0 || n > bufferSize) {
            Console_Printf("NetworkManager::Process, message of %i bytes is not possible, closing the connection.\n", n);
            return false;
        }
        if (pending_.size() < size_t(n) + 4) return true;
        const std::string text(reinterpret_cast<const char*>(pending_.data()) + 4, size_t(n));
        // Taken off before the handler runs: a handler that raises leaves no message half-handled.
        pending_.erase(pending_.begin(), pending_.begin() + 4 + n);
        Console_Printf("NetworkManager::Process, processing message of %i bytes: %s.\n", n, text.c_str());
        if (NetworkMessageHandler handler = Network_State().wallpaperHandler) handler(text.c_str());
    }
    return true;
}

void NetworkManager::Process() {
    const int64_t now = Timing_GetTime();
    if (now - lastPingTime >= pingInterval) {
        lastPingTime = now;
        if (socket_ && PeerClosed()) {
            Console_Printf("NetworkManager::Process, the host closed the connection.\n");
            DropSocket();
        }
        Connect();
        if (!socket_) return;
        const int32_t result = SendMessage(socket_.get(), kPing, int32_t(sizeof kPing - 1));
        if (result < 0) {
            Console_Printf("Error sending packet. Error code: %i!\n", result);
            DropSocket();
            return;
        }
    }
    if (!socket_ || socket_->BytesAvailable() <= 0) return;
    for (;;) {
        uint8_t* area = socket_->recvBuffer.data();
        const int got = socket_->Read(area, bufferSize);
        Console_Printf("NetworkManager::Process, read %i bytes.\n", got);
        if (got < 1) return;
        pending_.insert(pending_.end(), area, area + got);
        if (!CutMessages()) {
            DropSocket();
            return;
        }
        // A handler's send cannot drop the socket, but stay safe should one ever do.
        if (!socket_) return;
    }
}

void NetworkManager_Create() {
    NetworkState& net = Network_State();
    if (net.wallpaperLink) return;
    net.wallpaperLink = std::make_unique<NetworkManager>();
    if (net.wallpaperTestPort > 0) net.wallpaperLink->port = net.wallpaperTestPort;
    // The first attempt is now; the next ones come one ping interval after the previous one.
    net.wallpaperLink->lastPingTime = Timing_GetTime();
    net.wallpaperLink->Connect();
}

NetworkManager* NetworkManager_Get() { return Network_State().wallpaperLink.get(); }

void NetworkManager_SetMessageHandler(NetworkMessageHandler handler) { Network_State().wallpaperHandler = handler; }

void NetworkManager_SetPortForTests(int32_t port) { Network_State().wallpaperTestPort = port; }

void NetworkManager_Destroy() { Network_State().wallpaperLink.reset(); }
