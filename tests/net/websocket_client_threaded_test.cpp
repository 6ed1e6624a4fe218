// The WebSocket client (kinds 6 and 7) against hostile and honest servers the test plays from a
// thread of its own over loopback (tests/net/websocket_client_peer.h). A server that never stops
// sending, or sends an endless head or refusal, must neither freeze the game nor make it hold without
// bound; frames of every length form arrive whole however they are cut; a close delivers what came
// before it and completes the closing handshake, from either side.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/net/net_settings.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_client.h"
#include "tests/net/websocket_client_peer.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using namespace netpeer;
using Frame = std::pair<int, std::string>;

const std::string kCode1000("\x03\xE8", 2);

std::string LostLine(int32_t slot) { return "Socket(" + std::to_string(slot) + ") - Lost connection to 127.0.0.1\n"; }

// A server that sends frames without end, faster than the game takes them: the client stops at the
// bound of waiting messages and counts as lost; the game's pass and network_destroy return.
TEST_F(WebSocketClientPeer, AServerThatNeverStopsSendingIsDroppedAtTheQueueBound) {
    vhtest::ConsoleCapture console;
    Network_Settings().maxQueuedMessages = 64;
    std::string burst;
    for (int i = 0; i < 512; ++i) burst += ServerFrame(2, "flood");
    // The thread keeps its own copy: it may still be sending after the test's body has ended.
    Serve([&, burst](int fd, const std::string& request) {
        SendAll(fd, Accepting(request));
        Flood(fd, burst, stop_);
    });
    const int32_t slot = Connect();
    std::vector<Event> data;
    // The game is slow: it runs no pass until the client has given up on the peer.
    qbSocket* socket = SocketTable_Get(slot);
    EXPECT_TRUE(PumpUntil([&] { return socket->wsClient && socket->wsClient->IsLost(); }, nullptr, 60000));
    EXPECT_TRUE(console.Contains("WebSocket peer sends more than the game takes (64 messages waiting), closing.\n"));
    ConnectOutcome(&data);
    TakeUntil([&] { return console.Contains("Lost connection"); }, &data);
    EXPECT_EQ(data.size(), 64u) << "what was queued before the bound is still handed out";
    for (const Event& e : data) EXPECT_EQ(e.bytes, "flood");
    EXPECT_TRUE(DestroyReturns(slot));
}

// The game destroys the socket while the server is still sending: the worker sends its Close between
// reads, reads past the flood for at most its closing wait, and network_destroy returns.
TEST_F(WebSocketClientPeer, DestroyingTheSocketWhileAServerFloodsItReturns) {
    // Room for the flood to go on while the socket is destroyed (the held bytes still bound it).
    Network_Settings().maxQueuedMessages = 1 << 20;
    std::string burst;
    for (int i = 0; i < 256; ++i) burst += ServerFrame(2, std::string(100, 'x'));
    std::atomic<bool> flooding{false};
    Serve([&, burst](int fd, const std::string& request) {
        SendAll(fd, Accepting(request));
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
            SendAll(fd, c.head);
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

// Messages of every length form, one masked (servers do not mask, the client reads it all the same),
// one in pieces with a ping between them, and an empty one, written in cuts of odd sizes: each
// reaches the game whole and in order, and the ping is answered with its payload.
TEST_F(WebSocketClientPeer, FramesOfEveryLengthFormArriveWholeHoweverTheyAreCut) {
    std::vector<std::string> payloads;
    for (const size_t n : {size_t(1), size_t(125), size_t(126), size_t(65535), size_t(65536), size_t(300001)}) {
        std::string p(n, '\0');
        for (size_t i = 0; i < n; ++i) p[i] = char('a' + (i * 7 + i / 251 + n) % 26);
        payloads.push_back(p);
    }
    std::string stream;
    for (size_t i = 0; i < payloads.size(); ++i) stream += ServerFrame(i % 2 ? 2 : 1, payloads[i], true, i == 4 ? 0x9A3C5E71u : 0);
    stream += ServerFrame(2, "first ", false) + ServerFrame(9, "ping!") + ServerFrame(0, std::string(70000, 'm'), false, 0x01020304u) +
              ServerFrame(0, " last");
    // An empty message is read past (a raw socket delivers nothing for it).
    stream += ServerFrame(1, "") + ServerFrame(1, "end");
    payloads.push_back("first " + std::string(70000, 'm') + " last");
    payloads.push_back("end");
    Frame pong;
    Serve([&](int fd, const std::string& request) {
        SendAll(fd, Accepting(request));
        const size_t cuts[] = {1, 2, 5, 9, 4093, 70001, 3};
        for (size_t at = 0, i = 0; at < stream.size(); ++i) {
            const size_t n = std::min(cuts[i % std::size(cuts)], stream.size() - at);
            if (!SendAll(fd, stream.substr(at, n))) return;
            at += n;
            usleep(200);
        }
        pong = ReadClientFrame(fd);
        while (!stop_) usleep(1000);
    });
    const int32_t slot = Connect();
    std::vector<Event> data;
    ASSERT_EQ(ConnectOutcome(&data), 1);
    TakeUntil([&] { return data.size() >= payloads.size(); }, &data);
    ASSERT_EQ(data.size(), payloads.size());
    for (size_t i = 0; i < payloads.size(); ++i) EXPECT_TRUE(data[i].bytes == payloads[i]) << "message " << i;
    stop_ = true;
    server_.join();
    EXPECT_EQ(pong, Frame(0x8A, "ping!"));
    EXPECT_TRUE(DestroyReturns(slot));
}

// Messages and then a Close, with a code or without: both messages reach the game in order before the
// loss is reported, and the Close is answered with the same code (RFC 6455 5.5.1), masked.
TEST_F(WebSocketClientPeer, AServersCloseIsAnsweredWithItsCodeAfterTheMessagesBeforeIt) {
    for (const std::string& code : {std::string("\x0F\xA0", 2), std::string()}) {
        SCOPED_TRACE(code.empty() ? "no code" : "code 4000");
        vhtest::ConsoleCapture console;
        stop_ = false;
        Frame answer;
        Serve([&](int fd, const std::string& request) {
            SendAll(fd, Accepting(request) + ServerFrame(2, "one") + ServerFrame(1, "two") +
                            ServerFrame(8, code.empty() ? code : code + "going away"));
            answer = ReadClientFrame(fd);
        });
        const int32_t slot = Connect();
        qbSocket* socket = SocketTable_Get(slot);
        // The close has been read before the game runs its pass and takes the messages.
        ASSERT_TRUE(PumpUntil([&] { return socket->wsClient->IsLost(); }, nullptr));
        EXPECT_FALSE(console.Contains("Lost connection"));
        std::vector<Event> data;
        ASSERT_EQ(ConnectOutcome(&data), 1);
        TakeUntil([&] { return data.size() >= 2; }, &data);
        ASSERT_EQ(data.size(), 2u);
        EXPECT_EQ(data[0].bytes, "one");
        EXPECT_EQ(data[1].bytes, "two");
        Network_Update();
        EXPECT_TRUE(console.Contains(LostLine(slot)));
        server_.join();
        EXPECT_EQ(answer, Frame(0x88, code));
        EXPECT_TRUE(DestroyReturns(slot));
    }
}

// The game destroys a connected socket: the messages it queued go out, then a Close with code 1000;
// network_destroy waits for the server's answer, and returns also when the server answers nothing
// or ends the connection without a Close.
TEST_F(WebSocketClientPeer, DestroyingTheSocketSendsWhatWasQueuedThenClose1000) {
    enum Answer { kCloses, kSilent, kHangsUp };
    for (const Answer how : {kCloses, kSilent, kHangsUp}) {
        SCOPED_TRACE(how == kCloses ? "answers" : how == kSilent ? "silent" : "hangs up");
        stop_ = false;
        std::vector<Frame> frames;
        std::atomic<bool> connected{false};
        Serve([&](int fd, const std::string& request) {
            SendAll(fd, Accepting(request));
            connected = true;
            for (int i = 0; i < 2; ++i) frames.push_back(ReadClientFrame(fd));
            if (how == kCloses) SendAll(fd, ServerFrame(8, kCode1000));
            // The silent server keeps the connection until the client has given up on it.
            if (how == kSilent) ReadExactly(fd, 1);
        });
        const int32_t slot = Connect();
        std::vector<Event> data;
        ASSERT_EQ(ConnectOutcome(&data), 1);
        ASSERT_TRUE(PumpUntil([&] { return connected.load(); }, Network_Update));
        const std::string bye = "bye";
        ASSERT_EQ(SocketTable_Get(slot)->SendWebSocket(reinterpret_cast<const uint8_t*>(bye.data()), 3), 3);
        EXPECT_TRUE(DestroyReturns(slot));
        server_.join();
        EXPECT_EQ(frames, (std::vector<Frame>{{0x82, "bye"}, {0x88, kCode1000}}));
    }
}

// What the one frame reader refuses ends the connection, with a line naming why: an opcode of no
// meaning, a control frame above 125 bytes, a frame above the largest message, pieces that together
// go above it. The message before is still handed out, then the loss.
TEST_F(WebSocketClientPeer, FramesTheReaderRefusesEndTheConnection) {
    struct Case {
        const char* name;
        std::string frames;
        std::string line;
    };
    const Case cases[] = {
        {"unknown opcode", ServerFrame(3, "xyz"), "Unknown WebSocket opcode 3 (header is 0x83, length is 5)\n"},
        {"long ping", ServerFrame(9, std::string(126, 'p')), "WebSocket control frame of 126 bytes is above 125 bytes, closing.\n"},
        {"long frame", ServerFrame(2, std::string(1001, 'f')),
         "WebSocket frame of 1001 bytes is above the largest message, closing.\n"},
        {"long pieces", ServerFrame(2, std::string(600, 'f'), false) + ServerFrame(0, std::string(401, 'f')),
         "WebSocket message is above the largest message, closing.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vhtest::ConsoleCapture console;
        stop_ = false;
        Network_Settings().maxMessageBytes = 1000;
        Serve([&](int fd, const std::string& request) {
            SendAll(fd, Accepting(request) + ServerFrame(2, "before") + c.frames);
            while (!stop_) usleep(1000);
        });
        const int32_t slot = Connect();
        std::vector<Event> data;
        ASSERT_EQ(ConnectOutcome(&data), 1);
        TakeUntil([&] { return console.Contains(LostLine(slot)); }, &data);
        EXPECT_TRUE(console.Contains("Socket(" + std::to_string(slot) + "): " + c.line));
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].bytes, "before");
        EXPECT_TRUE(DestroyReturns(slot));
        stop_ = true;
        server_.join();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
