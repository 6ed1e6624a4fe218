#pragma once
// The WebSocket client's tests play the server from a thread of their own over loopback: it reads
// the upgrade request, answers it and sends or reads frames by hand, while the socket is connected,
// read and destroyed as the game does (ConnectWrap, the socket pass, FreeSocket).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/net/net_settings.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_connect.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_upgrade.h"
#include "tests/net/loopback_peer.h"

namespace netpeer {

// Writes until the connection ends or stop is set.
inline void Flood(int fd, const std::string& bytes, const std::atomic<bool>& stop) {
    while (!stop && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0) {
    }
}

inline bool SendAll(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

inline std::string Accepting(const std::string& request) {
    const size_t at = request.find("Sec-WebSocket-Key: ") + 19;
    const std::string key = request.substr(at, request.find("\r\n", at) - at);
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           WebSocket_AcceptKey(key) + "\r\n\r\n";
}

// A server's frame in the shortest length form; masked with the key when asked (servers do not
// mask, the client reads it all the same).
inline std::string ServerFrame(int opcode, const std::string& payload, bool fin = true, uint32_t mask = 0) {
    std::string f(1, char((fin ? 0x80 : 0) | opcode));
    const char maskBit = mask ? char(0x80) : 0;
    const uint64_t n = payload.size();
    if (n <= 125) {
        f += char(maskBit | char(n));
    } else if (n <= 65535) {
        f += char(maskBit | 126);
        for (int shift = 8; shift >= 0; shift -= 8) f += char(n >> shift);
    } else {
        f += char(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) f += char(n >> shift);
    }
    const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
    if (mask) f.append(key, 4);
    for (size_t i = 0; i < n; ++i) f += char(payload[i] ^ (mask ? key[i % 4] : 0));
    return f;
}

// Exactly n bytes from fd, waiting up to 60 s (only a hang runs it out); fewer when the connection ends.
inline std::string ReadExactly(int fd, size_t n) {
    std::string out;
    char b[4096];
    pollfd p{fd, POLLIN, 0};
    while (out.size() < n && poll(&p, 1, 60000) == 1) {
        const ssize_t got = recv(fd, b, std::min(sizeof b, n - out.size()), 0);
        if (got <= 0) break;
        out.append(b, size_t(got));
    }
    return out;
}

// One frame of the client (short and 16-bit lengths): its first byte and its unmasked payload;
// {-1, ""} when none came or it was not masked.
inline std::pair<int, std::string> ReadClientFrame(int fd) {
    const std::string head = ReadExactly(fd, 2);
    if (head.size() < 2 || !(head[1] & 0x80)) return {-1, ""};
    size_t n = size_t(head[1] & 0x7F);
    if (n == 126) {
        const std::string length = ReadExactly(fd, 2);
        if (length.size() < 2) return {-1, ""};
        n = size_t(uint8_t(length[0])) << 8 | uint8_t(length[1]);
    }
    const std::string mask = ReadExactly(fd, 4);
    std::string payload = ReadExactly(fd, n);
    if (mask.size() < 4 || payload.size() < n) return {-1, ""};
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(payload[i] ^ mask[i % 4]);
    return {uint8_t(head[0]), payload};
}

class WebSocketClientPeer : public SocketFixture {
protected:
    void SetUp() override {
        SocketFixture::SetUp();
        Network_Settings().asyncConnect = true;
    }
    void TearDown() override {
        stop_ = true;
        Network_Shutdown();
        if (server_.joinable()) server_.join();
        SocketFixture::TearDown();
    }
    // The server thread reads the upgrade request and hands it with the connection to behave.
    void Serve(std::function<void(int fd, const std::string& request)> behave) {
        server_ = std::thread([this, behave] {
            const int fd = listener_.Accept();
            if (fd < 0) return;
            std::string request;
            char b[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(fd, b, sizeof b, 0);
                if (n <= 0) break;
                request.append(b, size_t(n));
            }
            behave(fd, request);
            close(fd);
        });
    }
    // A raw ws socket connecting to the server without waiting (as network_connect_raw_async).
    int32_t Connect() {
        std::lock_guard hold(SocketMutex());
        const int32_t slot = SocketTable_Alloc();
        auto* socket = new qbSocket(kSocketWs);
        socket->AllocReceiveBuffer(kSocketReceiveSize);
        socket->raw = true;
        SocketTable_Set(slot, socket);
        EXPECT_EQ(ConnectWrap(socket, ("ws://127.0.0.1:" + std::to_string(listener_.port()) + "/").c_str(), 0, false), 0);
        return slot;
    }
    // The connect's outcome event (type 4) with its "succeeded", or -1.
    int ConnectOutcome(std::vector<Event>* data) {
        int outcome = -1;
        PumpUntil(
            [&] {
                for (Event& e : DrainEvents()) {
                    if (e.type == 4) outcome = 1;
                    if (e.type == 3) data->push_back(std::move(e));
                }
                return outcome >= 0;
            },
            Network_Update);
        return outcome;
    }
    // Socket passes as the game runs them, the data events kept, until done.
    bool TakeUntil(const std::function<bool()>& done, std::vector<Event>* data) {
        return PumpUntil(done, [&] {
            Network_Update();
            for (Event& e : DrainEvents())
                if (e.type == 3) data->push_back(std::move(e));
        });
    }
    // network_destroy's body from another thread, so that a hang fails the test instead of ending it.
    bool DestroyReturns(int32_t slot) {
        auto done = std::async(std::launch::async, [slot] { FreeSocket(slot); });
        return done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }

    Listener listener_;
    std::thread server_;
    std::atomic<bool> stop_{false};
};

}  // namespace netpeer
