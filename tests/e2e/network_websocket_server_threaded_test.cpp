// WebSocket servers through the real frame loop (tests/e2e/network_game.h). The client is the test's
// own: it writes the upgrade request and masked frames by hand and reads the server's bytes raw.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/net/login_handshake.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/network_game.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using e2etest::Real;
using e2etest::Text;
using namespace nettest;

const std::string kRfcKey = "dGhlIHNhbXBsZSBub25jZQ==";
const std::string kRfcAnswer =
    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

std::string Upgrade(const std::string& key) {
    std::string r = "GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    if (!key.empty()) r += "Sec-WebSocket-Key: " + key + "\r\n";
    return r + "Sec-WebSocket-Version: 13\r\n\r\n";
}

// A client's frame: masked, with the 7-bit, 16-bit or 64-bit length form; `announced` overrides the
// length written (the payload still follows as given).
std::string Masked(int opcode, const std::string& payload, bool fin = true, uint64_t announced = ~0ull) {
    const uint64_t n = announced == ~0ull ? payload.size() : announced;
    std::string f(1, char((fin ? 0x80 : 0) | opcode));
    if (n <= 125) {
        f += char(0x80 | n);
    } else if (n <= 65535) {
        f += char(0x80 | 126);
        for (int shift = 8; shift >= 0; shift -= 8) f += char(n >> shift);
    } else {
        f += char(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) f += char(n >> shift);
    }
    const char key[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(key, 4);
    for (size_t i = 0; i < payload.size(); ++i) f += char(payload[i] ^ key[i % 4]);
    return f;
}

// A server's frame as it must arrive: final, unmasked, short length form.
std::string Unmasked(int opcode, const std::string& payload) {
    return std::string(1, char(0x80 | opcode)) + char(payload.size()) + payload;
}

std::unique_ptr<Peer> Connect(double server) { return std::make_unique<Peer>(Peer::Connected(LocalPort(int(server)))); }

// A server accepts one connection per frame: the test reads the server's answers only once every
// client has had its frames.
//
// The upgrade, the greeting inside a binary frame, the login answer inside a masked one and the
// acknowledgement back; then framed packets in binary messages both ways. Requests that are no
// upgrade are refused without an event.
TEST_F(NetworkGame, AWebSocketServerUpgradesAndLogsInItsClients) {
    vhtest::ConsoleCapture console;
    double server = -1;
    std::unique_ptr<Peer> client, keyless, post;
    std::string answer, greeting, ack, fromServer;
    double sent = -999;
    bool keylessClosed = false, postClosed = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server", {Real(6), Real(0), Real(4)}).number;
            client = Connect(server);
            keyless = Connect(server);
            post = Connect(server);
        }
        if (step == 2) {
            client->Send(Upgrade(kRfcKey));
            keyless->Send(Upgrade(""));
            post->Send("POST /\r\n");
        }
        if (step == 8) {
            answer = client->Receive(kRfcAnswer.size());
            greeting = client->Receive(2 + kLoginGreetingSize);
            client->Send(Masked(2, LoginAnswer()));
            keylessClosed = keyless->Closed();
            postClosed = post->Closed();
        }
        if (step == 10) {
            ack = client->Receive(2 + kLoginAckSize);
            client->Send(Masked(2, Framed("binary")));
        }
        if (step == 12) {
            const double slot = g_seen.empty() ? -1 : g_seen[0].Num("socket");
            sent = Net(self, "network_send_packet", {Real(slot), BufferOf("hi"), Real(2)}).number;
            fromServer = client->Receive(2 + 12 + 2);
        }
        if (step == 13) End(self);
    });
    EXPECT_EQ(answer, kRfcAnswer);
    EXPECT_EQ(Hex(greeting.substr(0, 2)), "82 12 ");
    EXPECT_EQ(greeting.substr(2), std::string(kLoginGreeting, kLoginGreetingSize));
    EXPECT_EQ(ack, Unmasked(2, Acknowledgement()));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].Num("type"), 1);
    EXPECT_EQ(g_seen[0].Num("id"), server);
    EXPECT_EQ(g_seen[1].Num("type"), 3);
    EXPECT_EQ(g_seen[1].bytes, "binary");
    EXPECT_EQ(g_seen[1].Num("message_type"), 1);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(fromServer, Unmasked(2, Framed("hi")));
    EXPECT_TRUE(keylessClosed);
    EXPECT_TRUE(postClosed);
    EXPECT_TRUE(console.Contains("): WS handshake failed ('Sec-WebSocket-Key' was not sent).\n"));
    EXPECT_TRUE(console.Contains("): WS handshake failed (first packet isn't a HTTP request).\n"));
    EXPECT_TRUE(console.Contains("Request data: P O S T   / 0d 0a\n"));
}

// Messages of a raw WebSocket server's client: pieces joined into one, pings answered, a close
// echoed (the client then leaves) and an opcode of no meaning reported; the server's own frames take the longer length forms when they
// must. A frame above the largest message ends the client.
TEST_F(NetworkGame, WebSocketFramesOfARawServersClients) {
    vhtest::ConsoleCapture console;
    double server = -1, slot = -1;
    std::unique_ptr<Peer> client, greedy;
    std::string pong, medium, large;
    bool greedyClosed = false;
    const std::string bytes126(126, 'm'), bytes65536(65536, 'L');
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server_raw", {Real(6), Real(0), Real(4)}).number;
            client = Connect(server);
            greedy = Connect(server);
            client->Send(Upgrade(kRfcKey));
            greedy->Send(Upgrade(kRfcKey));
        }
        if (step == 6) {
            client->Receive(kRfcAnswer.size());
            greedy->Receive(kRfcAnswer.size());
            slot = g_seen.empty() ? -1 : g_seen[0].Num("socket");
            client->Send(Masked(1, "ab", false) + Masked(0, "cd", false) + Masked(9, "pp") + Masked(0, "ef", true));
            greedy->Send(Masked(2, "", true, uint64_t(1) << 40));
        }
        if (step == 8) {
            pong = client->Receive(4);
            greedyClosed = greedy->Closed();
            Net(self, "network_send_raw", {Real(slot), BufferOf(bytes126), Real(126)});
            Net(self, "network_send_raw", {Real(slot), BufferOf(bytes65536), Real(65536)});
            medium = client->Receive(4 + 126);
            large = client->Receive(10 + 65536);
            client->Send(Masked(3, "xyz"));
        }
        if (step == 10) client->Send(Masked(8, std::string("\x03\xe8", 2)));
        if (step == 12) End(self);
    });
    std::vector<std::string> arrivals;
    for (const Seen& s : g_seen) arrivals.push_back(std::to_string(int(s.Num("type"))) + " " + s.bytes);
    EXPECT_EQ(arrivals, (std::vector<std::string>{"1 ", "1 ", "3 abcdef", "2 ", "2 "}));
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[2].Num("message_type"), 2);
    EXPECT_EQ(g_seen[2].Num("id"), slot);
    EXPECT_NE(g_seen[3].Num("socket"), slot);  // the greedy client left
    EXPECT_EQ(g_seen[4].Num("socket"), slot);  // the closing one after its Close was echoed
    EXPECT_EQ(pong, Unmasked(10, "pp"));
    EXPECT_EQ(Hex(medium.substr(0, 4)), "82 7E 00 7E ");
    EXPECT_EQ(medium.substr(4), bytes126);
    EXPECT_EQ(Hex(large.substr(0, 10)), "82 7F 00 00 00 00 00 01 00 00 ");
    EXPECT_EQ(large.substr(10), bytes65536);
    EXPECT_TRUE(greedyClosed);
    const std::string s = std::to_string(int(slot));
    EXPECT_TRUE(console.Contains("Socket(" + s + "): Unknown WebSocket opcode 3 (header is 0x83, length is 9)\n"));
    EXPECT_TRUE(console.Contains("Socket(" + s + "): Connection closed, error code 1000.\n"));
}

}  // namespace
}  // namespace VH_UNITY_ID
