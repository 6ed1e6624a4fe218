// A WebSocket server's clients through the socket pass, with a real loopback client: frames of every
// length form cut at every byte position (and whole), and the closing handshake.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "tests/net/loopback_peer.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using namespace netpeer;

const std::string kAnswer =
    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

class WebSocketServer : public SocketFixture {
protected:
    // A raw WebSocket server (messages delivered whole) and an upgraded client of it.
    std::unique_ptr<Peer> Open(bool raw = true) {
        server_ = Network_CreateServer(kSocketWs, 0, 8, raw);
        auto peer = std::make_unique<Peer>(SocketTable_GetServer(server_)->listener->port);
        EXPECT_TRUE(peer->Send(UpgradeRequest()));
        EXPECT_EQ(peer->Read(kAnswer.size(), Network_Update), kAnswer);
        for (const Event& e : DrainEvents()) EXPECT_EQ(e.type, 1);
        return peer;
    }
    qbSocket* Client() {
        for (int32_t i = 0; i < kSocketSlots; ++i)
            if (qbSocket* s = SocketTable_Get(i); s && s->owner) return s;
        return nullptr;
    }
    // The data events that arrive until n have come.
    std::vector<Event> Messages(size_t n) {
        std::vector<Event> got;
        PumpUntil(
            [&] {
                for (Event& e : DrainEvents()) got.push_back(std::move(e));
                return got.size() >= n;
            },
            Network_Update);
        return got;
    }

    int32_t server_ = -1;
};

std::string Payload(size_t n) {
    std::string p(n, '\0');
    for (size_t i = 0; i < n; ++i) p[i] = char('a' + (i * 7 + i / 251) % 26);
    return p;
}

// Where to cut a frame of n bytes: everywhere in short frames; in long ones every byte of the
// header and the payload's first and last bytes, and a stride between.
std::vector<size_t> Cuts(size_t n) {
    std::vector<size_t> cuts;
    for (size_t at = 1; at < n; ++at)
        if (n <= 400 || at < 80 || at > n - 80 || at % 4093 == 0) cuts.push_back(at);
    return cuts;
}

// Each frame arrives in two reads (the server has held the first part before the second is sent),
// then once whole; the message that comes out is the payload, nothing more and nothing around it.
TEST_F(WebSocketServer, FramesCutAtEveryBytePositionComeOutWhole) {
    const std::unique_ptr<Peer> peer = Open();
    qbSocket* client = Client();
    ASSERT_NE(client, nullptr);
    for (const size_t length : {size_t(1), size_t(125), size_t(126), size_t(65535), size_t(65536), size_t(262144)}) {
        const std::string payload = Payload(length);
        const std::string frame = MaskedFrame(2, payload);
        std::vector<size_t> cuts = Cuts(frame.size());
        cuts.push_back(0);  // whole
        for (const size_t cut : cuts) {
            SCOPED_TRACE("payload " + std::to_string(length) + " cut at " + std::to_string(cut));
            if (cut > 0) {
                ASSERT_TRUE(peer->Send(frame.substr(0, cut)));
                ASSERT_TRUE(PumpUntil([&] { return client->inbox.Size() == cut; }, Network_Update));
                ASSERT_TRUE(peer->Send(frame.substr(cut)));
            } else {
                ASSERT_TRUE(peer->Send(frame));
            }
            const std::vector<Event> got = Messages(1);
            ASSERT_EQ(got.size(), 1u);
            ASSERT_EQ(got[0].type, 3);
            ASSERT_TRUE(got[0].bytes == payload) << "size " << got[0].bytes.size();
            ASSERT_EQ(client->inbox.Size(), 0u);
        }
    }
    // A control frame between the two parts of a message, each part cut: the message is whole.
    ASSERT_TRUE(peer->Send(MaskedFrame(1, "first ", false).substr(0, 5)));
    ASSERT_TRUE(peer->Send(MaskedFrame(1, "first ", false).substr(5) + MaskedFrame(9, "p") + MaskedFrame(0, "second")));
    const std::vector<Event> got = Messages(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, "first second");
    EXPECT_EQ(peer->Read(3, Network_Update), std::string("\x8A\x01p", 3));
}

// The client's Close is answered with its own code, then the server ends the connection and the
// client's departure is reported (RFC 6455 5.5.1); a Close without a code is answered without one.
TEST_F(WebSocketServer, AClientsCloseIsEchoedWithItsCodeThenTheConnectionEnds) {
    for (const std::string& code : {std::string("\x03\xE9", 2), std::string()}) {
        SCOPED_TRACE(code.empty() ? "no code" : "code 1001");
        vhtest::ConsoleCapture console;
        const std::unique_ptr<Peer> peer = Open();
        ASSERT_TRUE(peer->Send(MaskedFrame(8, code.empty() ? code : code + "bye")));
        const std::string expected = std::string("\x88", 1) + char(code.size()) + code;
        EXPECT_EQ(peer->Read(expected.size(), Network_Update), expected);
        EXPECT_TRUE(peer->WaitClosed(Network_Update));
        const std::vector<Event> events = Messages(1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, 2);
        EXPECT_TRUE(console.Contains(code.empty() ? "Connection closed, no error.\n" : "Connection closed, error code 1001.\n"));
        Network_Shutdown();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
