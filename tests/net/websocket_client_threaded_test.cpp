// The WebSocket client (kinds 6 and 7) against hostile and honest servers the test plays from a
// thread of its own over loopback: the socket is connected, read and destroyed as the game does
// (ConnectWrap, the socket pass, FreeSocket). A server that never stops sending, or sends an endless
// head or refusal, must neither freeze the game nor make it hold without bound; a close delivers
// what came before it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_connect.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_client.h"
#include "runner/net/websocket/websocket_upgrade.h"
#include "tests/net/loopback_peer.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using namespace netpeer;
using namespace std::chrono_literals;

// Writes until the connection ends or stop is set.
void Flood(int fd, const std::string& bytes, const std::atomic<bool>& stop) {
    while (!stop && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0) {
    }
}

std::string Accepting(const std::string& request) {
    const size_t at = request.find("Sec-WebSocket-Key: ") + 19;
    const std::string key = request.substr(at, request.find("\r\n", at) - at);
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           WebSocket_AcceptKey(key) + "\r\n\r\n";
}

// A server's unmasked frame (short payloads).
std::string ServerFrame(int opcode, const std::string& payload) {
    return std::string(1, char(0x80 | opcode)) + char(payload.size()) + payload;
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
    // network_destroy's body from another thread, so that a hang fails the test instead of ending it.
    bool DestroyReturns(int32_t slot) {
        auto done = std::async(std::launch::async, [slot] { FreeSocket(slot); });
        return done.wait_for(60s) == std::future_status::ready;
    }

    Listener listener_;
    std::thread server_;
    std::atomic<bool> stop_{false};
};

// A server that sends frames without end, faster than the game takes them: the client stops at the
// bound of waiting messages and counts as lost; the game's pass and network_destroy return.
TEST_F(WebSocketClientPeer, AServerThatNeverStopsSendingIsDroppedAtTheQueueBound) {
    vhtest::ConsoleCapture console;
    Network_Settings().maxQueuedMessages = 64;
    std::string burst;
    for (int i = 0; i < 512; ++i) burst += ServerFrame(2, "flood");
    // The thread keeps its own copy: it may still be sending after the test's body has ended.
    Serve([&, burst](int fd, const std::string& request) {
        send(fd, Accepting(request).data(), Accepting(request).size(), MSG_NOSIGNAL);
        Flood(fd, burst, stop_);
    });
    const int32_t slot = Connect();
    std::vector<Event> data;
    // The game is slow: it runs no pass until the client has given up on the peer.
    qbSocket* socket = SocketTable_Get(slot);
    EXPECT_TRUE(PumpUntil([&] { return socket->wsClient && socket->wsClient->IsLost(); }, nullptr, 60000));
    EXPECT_TRUE(console.Contains("WebSocket peer sends more than the game takes (64 messages waiting), closing.\n"));
    ConnectOutcome(&data);
    PumpUntil([&] { return console.Contains("Lost connection"); }, [&] {
        Network_Update();
        for (Event& e : DrainEvents())
            if (e.type == 3) data.push_back(std::move(e));
    });
    EXPECT_EQ(data.size(), 64u) << "what was queued before the bound is still handed out";
    for (const Event& e : data) EXPECT_EQ(e.bytes, "flood");
    EXPECT_TRUE(DestroyReturns(slot));
}

// The game destroys the socket while the server is still sending: the worker sees its stop flag
// between reads and network_destroy returns.
TEST_F(WebSocketClientPeer, DestroyingTheSocketWhileAServerFloodsItReturns) {
    std::string burst;
    for (int i = 0; i < 256; ++i) burst += ServerFrame(2, std::string(100, 'x'));
    std::atomic<bool> flooding{false};
    Serve([&, burst](int fd, const std::string& request) {
        send(fd, Accepting(request).data(), Accepting(request).size(), MSG_NOSIGNAL);
        flooding = true;
        Flood(fd, burst, stop_);
    });
    const int32_t slot = Connect();
    std::vector<Event> data;
    EXPECT_EQ(ConnectOutcome(&data), 1);
    ASSERT_TRUE(PumpUntil([&] { return flooding.load(); }, Network_Update));
    EXPECT_TRUE(DestroyReturns(slot));
}

// Answers that never end: a head without its blank line, and refusals whose body has no length or an
// enormous one. The connect fails with a line saying why, and destroying the socket returns.
TEST_F(WebSocketClientPeer, EndlessAnswerHeadsAndRefusalBodiesFailTheConnect) {
    struct Case {
        const char* name;
        std::string head;
        std::string endless;
        const char* line;
    };
    const Case cases[] = {
        {"head without end", "HTTP/1.1 101 Switching Protocols\r\n", "X-Padding: aaaaaaaaaaaaaaaaaaaaaaaa\r\n",
         "Bad response (the answer's head is longer than 16384 bytes)\n"},
        {"refusal without a length", "HTTP/1.1 503 Busy\r\n\r\n", "busy busy busy\r\n", "Bad HTTP response code from server (503)\n"},
        {"refusal with a huge length", "HTTP/1.1 503 Busy\r\nContent-Length: 99999999999\r\n\r\n", "busy busy busy\r\n",
         "Bad HTTP response code from server (503)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vhtest::ConsoleCapture console;
        stop_ = false;
        Serve([&](int fd, const std::string&) {
            send(fd, c.head.data(), c.head.size(), MSG_NOSIGNAL);
            std::string lines;
            for (int i = 0; i < 256; ++i) lines += c.endless;
            Flood(fd, lines, stop_);
        });
        const int32_t slot = Connect();
        std::vector<Event> data;
        EXPECT_EQ(ConnectOutcome(&data), 1);
        EXPECT_TRUE(console.Contains(c.line));
        EXPECT_TRUE(DestroyReturns(slot));
        stop_ = true;
        server_.join();
    }
}

// Two messages and then a Close: both reach the game, in order, before the loss is reported.
TEST_F(WebSocketClientPeer, MessagesBeforeACloseAreDeliveredThenTheCloseIsReported) {
    vhtest::ConsoleCapture console;
    Serve([&](int fd, const std::string& request) {
        const std::string bytes = Accepting(request) + ServerFrame(2, "one") + ServerFrame(1, "two") +
                                  ServerFrame(8, std::string("\x03\xE8", 2));
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char b[64];
        while (!stop_ && recv(fd, b, sizeof b, MSG_DONTWAIT) != 0) usleep(1000);
    });
    const int32_t slot = Connect();
    qbSocket* socket = SocketTable_Get(slot);
    // The close has been read before the game runs its pass and takes the messages.
    ASSERT_TRUE(PumpUntil([&] { return socket->wsClient->IsLost(); }, nullptr));
    EXPECT_FALSE(console.Contains("Lost connection"));
    std::vector<Event> data;
    ASSERT_EQ(ConnectOutcome(&data), 1);
    PumpUntil([&] { return data.size() >= 2; }, [&] {
        Network_Update();
        for (Event& e : DrainEvents())
            if (e.type == 3) data.push_back(std::move(e));
    });
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].bytes, "one");
    EXPECT_EQ(data[1].bytes, "two");
    Network_Update();
    EXPECT_TRUE(console.Contains("Socket(" + std::to_string(slot) + ") - Lost connection to 127.0.0.1\n"));
    EXPECT_TRUE(DestroyReturns(slot));
}

}  // namespace
}  // namespace VH_UNITY_ID
