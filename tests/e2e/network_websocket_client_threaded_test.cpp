// WebSocket sockets of the game as clients, through the real frame loop (tests/e2e/network_game.h):
// against the engine's own WebSocket server, and against scripted servers of the test that answer
// the upgrade, write frames and read the client's masked frames by hand.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/helper_process.h"
#include "runner/net/network_seam.h"
#include "runner/net/websocket/websocket_upgrade.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/network_game.h"
#include "tests/e2e/tls_listener.h"
#include "tests/support/console_capture.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {
using e2etest::Real;
using e2etest::Text;
using namespace nettest;

std::string Unmasked(int opcode, const std::string& payload, bool fin = true) {
    return std::string(1, char((fin ? 0x80 : 0) | opcode)) + char(payload.size()) + payload;
}

// The client's upgrade request, up to its blank line (written by the client's worker).
std::string ReadRequest(Peer& peer) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        const std::string more = peer.Receive(1, kPeerWaitMs);
        if (more.empty()) break;
        request += more;
    }
    return request;
}

std::string Answer101(const std::string& request) {
    const size_t at = request.find("Sec-WebSocket-Key: ") + 19;
    const std::string key = request.substr(at, request.find("\r\n", at) - at);
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           WebSocket_AcceptKey(key) + "\r\n\r\n";
}

// One frame of the client (short length form, written by its worker): its first byte and its
// unmasked payload; the mask bit must be set.
std::pair<int, std::string> ReadClientFrame(Peer& peer) {
    const std::string head = peer.Receive(2, kPeerWaitMs);
    if (head.size() < 2 || !(head[1] & 0x80)) return {-1, ""};
    const std::string mask = peer.Receive(4, kPeerWaitMs);
    std::string payload = peer.Receive(size_t(head[1] & 0x7F), kPeerWaitMs);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(payload[i] ^ mask[i % 4]);
    return {uint8_t(head[0]), payload};
}

// A client of the game connects to the scripted peer (step 1), which answers the upgrade and greets
// it with "hi" (step 2); true once the greeting has reached the game.
bool Greeted(QBObjectBase* self, int step, Peer& peer, double& client) {
    if (step == 1) {
        client = Net(self, "network_create_socket", {Real(6)}).number;
        const std::string url = "ws://127.0.0.1:" + std::to_string(peer.Port()) + "/";
        Net(self, "network_connect_raw_async", {Real(client), Text(url.c_str()), Real(0)});
    }
    if (step == 2) {
        EXPECT_TRUE(peer.Accept());
        peer.Send(Answer101(ReadRequest(peer)) + Unmasked(1, "hi"));
    }
    return std::any_of(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.bytes == "hi"; });
}

// A standard RFC 6455 server (python3-websockets from Debian): "/close" sends two messages and
// closes, "/wait" greets and waits for the client to close. It prints its port, then for each
// connection once closed the path and the close code it received (1006 when no Close came back).
constexpr const char* kStandardServer = R"(
import asyncio
import websockets

async def handler(ws):
    if ws.path == "/close":
        await ws.send("one")
        await ws.send(b"two")
        await ws.close(1000)
    else:
        await ws.send("hello")
        async for _ in ws:
            pass
    await ws.wait_closed()
    print(ws.path, ws.close_code, flush=True)

async def main():
    async with websockets.serve(handler, "127.0.0.1", 0) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()

asyncio.run(main())
)";

// The engine's client logs in to the engine's WebSocket server inside binary messages; packets go
// both ways as binary messages.
TEST_F(NetworkGame, AWebSocketClientLogsInToAnEngineWebSocketServer) {
    vhtest::ConsoleCapture console;
    double server = -1, client = -1, connected = -999, sent = -999, slot = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server", {Real(6), Real(0), Real(4)}).number;
            client = Net(self, "network_create_socket", {Real(6)}).number;
            connected = Net(self, "network_connect", {Real(client), Text("127.0.0.1"), Real(LocalPort(int(server)))}).number;
            sent = Net(self, "network_send_packet", {Real(client), BufferOf("0123456789"), Real(10)}).number;
        }
        // The client connects on its worker: the server answers once it has the client's packet, and
        // the game ends on the answer's arrival.
        if (slot < 0 && g_seen.size() == 2) {
            for (const Seen& s : g_seen)
                if (s.Num("type") == 1) slot = s.Num("socket");
            Net(self, "network_send_packet", {Real(slot), BufferOf("back"), Real(4)});
        }
        if (g_seen.size() == 3) End(self);
    });
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(sent, 10);
    EXPECT_TRUE(console.Contains("Socket(" + std::to_string(int(client)) + "): WebSocket connection established\n"));
    std::vector<std::string> events;
    for (const Seen& s : g_seen)
        events.push_back(std::to_string(int(s.Num("type"))) + " id " + std::to_string(int(s.Num("id"))) + " " + s.bytes +
                         " size " + std::to_string(int(s.Num("size"))) + " type " + std::to_string(int(s.Num("message_type"))));
    const std::string sv = std::to_string(int(server)), sl = std::to_string(int(slot)), cl = std::to_string(int(client));
    EXPECT_EQ(events, (std::vector<std::string>{"1 id " + sv + "  size -999 type -999", "3 id " + sl + " 0123456789 size 10 type 1",
                                                "3 id " + cl + " back size 4 type 1"}));
}

// A raw connect that does not wait, against a scripted server: the upgrade request carries the
// sub-protocol; text and pieced messages arrive once with their types; sends of one step go out in
// order with their own opcodes; after the server closes, sends fail.
TEST_F(NetworkGame, AWebSocketClientAgainstAScriptedServer) {
    vhtest::ConsoleCapture console;
    Peer peer(SOCK_STREAM);
    double client = -1, started = -999, afterClose = 0;
    std::string request;
    std::vector<double> sent;
    std::vector<std::pair<int, std::string>> frames;
    int sentAt = 0;
    // The client's worker reads and writes the connection: each stage waits for what the one before
    // made happen, not for a step.
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            client = Net(self, "network_create_socket", {Real(6)}).number;
            Net(self, "network_set_config", {Real(5), Real(client), Text("chat")});
            const std::string url = "ws://127.0.0.1:" + std::to_string(peer.Port()) + "/chat?room=1";
            started = Net(self, "network_connect_raw_async", {Real(client), Text(url.c_str()), Real(0)}).number;
        }
        if (step == 2) {
            ASSERT_TRUE(peer.Accept());
            request = ReadRequest(peer);
            peer.Send(Answer101(request) + Unmasked(1, "hello"));
            peer.Send(Unmasked(2, "ab", false) + Unmasked(0, "cd", false) + Unmasked(0, "ef"));
        }
        if (sentAt == 0 && g_seen.size() == 3) {
            sent.push_back(Net(self, "network_send_raw", {Real(client), BufferOf("one"), Real(3), Real(1)}).number);
            sent.push_back(Net(self, "network_send_raw", {Real(client), BufferOf("two"), Real(3), Real(1)}).number);
            sent.push_back(Net(self, "network_send_raw", {Real(client), BufferOf("three"), Real(5), Real(2)}).number);
            sentAt = step;
        }
        if (sentAt && step == sentAt + 1) {
            for (int i = 0; i < 3; ++i) frames.push_back(ReadClientFrame(peer));
            peer.CloseConnection();
        }
        if (sentAt && step > sentAt + 1 && console.Contains("Socket(" + std::to_string(int(client)) + ") - Lost connection")) {
            afterClose = Net(self, "network_send_raw", {Real(client), BufferOf("late"), Real(4), Real(1)}).number;
            End(self);
        }
    });
    EXPECT_EQ(started, client);
    EXPECT_NE(request.find("GET /chat?room=1 HTTP/1.1\r\n"), std::string::npos) << request;
    for (const char* line : {"Upgrade: websocket\r\n", "Connection: Upgrade\r\n", "Sec-WebSocket-Version: 13\r\n",
                             "User-Agent: Varnholt\r\n", "Sec-WebSocket-Protocol: chat\r\n"})
        EXPECT_NE(request.find(line), std::string::npos) << line;
    std::vector<std::string> events;
    for (const Seen& s : g_seen)
        events.push_back(std::to_string(int(s.Num("type"))) + " " + s.bytes + " " + std::to_string(int(s.Num("message_type"))) +
                         " " + std::to_string(int(s.Num("succeeded"))));
    EXPECT_EQ(events, (std::vector<std::string>{"4  -999 1", "3 hello 2 -999", "3 abcdef 1 -999"}));
    EXPECT_EQ(sent, (std::vector<double>{3, 3, 5}));
    EXPECT_EQ(frames, (std::vector<std::pair<int, std::string>>{{0x82, "one"}, {0x82, "two"}, {0x81, "three"}}));
    EXPECT_TRUE(console.Contains("Socket(" + std::to_string(int(client)) + ") - Lost connection to 127.0.0.1\n"));
    EXPECT_EQ(afterClose, -1);
    EXPECT_TRUE(console.Contains("Attempted to send packet on closed WebSocket\n"));
}

// A refused upgrade prints the server's body line by line; a server that never answers runs into
// the connect time-out; a URL that does not parse fails at once. A message announced above the
// largest message ends a connection instead of being buffered.
TEST_F(NetworkGame, WebSocketConnectsThatFail) {
    vhtest::ConsoleCapture console;
    Peer refusing(SOCK_STREAM), silent(SOCK_STREAM), greedy(SOCK_STREAM);
    double refused = -1, timedOut = -1, unparsed = -999, flooded = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            // The connect time-out is read as each step looks at a connect: long while the refusal and
            // the flood come back (however loaded the machine), then short for the silent peer.
            Net(self, "network_set_config", {Real(0), Real(kPeerWaitMs)});
            refused = Net(self, "network_create_socket", {Real(6)}).number;
            Net(self, "network_connect_async", {Real(refused), Text("127.0.0.1"), Real(refusing.Port())});
            timedOut = Net(self, "network_create_socket", {Real(6)}).number;
            Net(self, "network_connect_raw_async", {Real(timedOut), Text("127.0.0.1"), Real(silent.Port())});
            const double other = Net(self, "network_create_socket", {Real(6)}).number;
            unparsed = Net(self, "network_connect", {Real(other), Text("ftp://h/"), Real(0)}).number;
            flooded = Net(self, "network_create_socket", {Real(6)}).number;
            Net(self, "network_connect_raw_async", {Real(flooded), Text("127.0.0.1"), Real(greedy.Port())});
        }
        if (step == 2) {
            ASSERT_TRUE(refusing.Accept());
            ReadRequest(refusing);
            refusing.Send("HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\nfirst line\nsecond line");
            ASSERT_TRUE(greedy.Accept());
            greedy.Send(Answer101(ReadRequest(greedy)) + std::string("\x82\x7f\0\0\x01\0\0\0\0\0", 10));
        }
        // Over once every connect has its result and the flooded connection is gone.
        const auto results = std::count_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.Num("type") == 4; });
        if (results == 2 && step > 2) Net(self, "network_set_config", {Real(0), Real(1000)});
        if (results == 3 && console.Contains("Socket(" + std::to_string(int(flooded)) + ") - Lost connection")) End(self);
    });
    EXPECT_EQ(unparsed, -1);
    EXPECT_TRUE(console.Contains("Unable to parse WebSocket URL 'ftp://h/'\n"));
    const std::string r = std::to_string(int(refused)), t = std::to_string(int(timedOut));
    EXPECT_TRUE(console.Contains("Socket(" + r + "): Bad HTTP response code from server (200)\n"));
    EXPECT_TRUE(console.Contains("Socket(" + r + "): first line\n"));
    EXPECT_TRUE(console.Contains("Socket(" + r + "): second line\n"));
    EXPECT_TRUE(console.Contains("Socket(" + t + "): WebSocket connection timed out (start="));
    EXPECT_TRUE(console.Contains("Socket(" + std::to_string(int(flooded)) + ") - Lost connection to 127.0.0.1\n"));
    std::map<double, double> succeeded;
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.Num("type"), 4);
        succeeded[s.Num("socket")] = s.Num("succeeded");
    }
    EXPECT_EQ(succeeded, (std::map<double, double>{{refused, 0}, {timedOut, 0}, {flooded, 1}}));
}

// Against a standard server the closing handshake completes both ways with code 1000: when the
// server closes, the client echoes its Close after the messages before it reached the game; when the
// game destroys its socket, the client sends its own Close and waits for the answer.
TEST_F(NetworkGame, AStandardServerSeesCode1000WhenItClosesAndWhenTheGameDestroysTheSocket) {
    vhtest::ConsoleCapture console;
    HelperProcess server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-c", kStandardServer}));
    // Its lines as they come: Poll reads what is there without waiting.
    size_t taken = 0;
    const auto nextLine = [&]() -> std::optional<std::string> {
        server.Poll();
        const size_t end = server.Output().find('\n', taken);
        if (end == std::string::npos) return std::nullopt;
        std::string line = server.Output().substr(taken, end - taken);
        taken = end + 1;
        return line;
    };
    std::optional<std::string> port;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerWaitMs);
         !(port = nextLine()) && server.Running() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(port) << "the standard server did not start (python3-websockets, scripts/install-deps)";
    std::map<std::string, std::string> codes;  // path -> the close code the server received
    double closing = -1, destroyed = -1;
    bool greeted = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            closing = Net(self, "network_create_socket", {Real(6)}).number;
            const std::string base = "ws://127.0.0.1:" + *port;
            Net(self, "network_connect_raw_async", {Real(closing), Text((base + "/close").c_str()), Real(0)});
            destroyed = Net(self, "network_create_socket", {Real(6)}).number;
            Net(self, "network_connect_raw_async", {Real(destroyed), Text((base + "/wait").c_str()), Real(0)});
        }
        const auto greeting = [&](const Seen& s) { return s.Num("id") == destroyed && s.bytes == "hello"; };
        if (!greeted && std::any_of(g_seen.begin(), g_seen.end(), greeting)) {
            greeted = true;
            Net(self, "network_destroy", {Real(destroyed)});
        }
        while (const std::optional<std::string> line = nextLine()) {
            const size_t space = line->find(' ');
            codes[line->substr(0, space)] = space == std::string::npos ? "" : line->substr(space + 1);
        }
        // The worker may report the loss between the pass that took the messages and the asynchronous
        // pass that hands them to the game later in the same frame: ending on the loss alone drops them.
        const auto message = [&](const Seen& s) { return s.Num("id") == closing && s.Num("type") == 3; };
        if (codes.size() == 2 && std::count_if(g_seen.begin(), g_seen.end(), message) >= 2 &&
            console.Contains("Socket(" + std::to_string(int(closing)) + ") - Lost connection"))
            End(self);
    });
    EXPECT_EQ(codes["/close"], "1000");
    EXPECT_EQ(codes["/wait"], "1000");
    std::vector<std::string> messages;
    for (const Seen& s : g_seen)
        if (s.Num("id") == closing && s.Num("type") == 3)
            messages.push_back(s.bytes + " " + std::to_string(int(s.Num("message_type"))));
    EXPECT_EQ(messages, (std::vector<std::string>{"one 2", "two 1"}));
}

// Destroying a connected client sends what the game queued, then a Close with code 1000, even when
// its worker runs only after the closing handshake's time is up (a loaded machine): a bound of 0
// makes every worker that late. Only the wait for the answer is cut short.
TEST_F(NetworkGame, ADestroyedClientWhoseWorkerRunsLateStillSendsItsClose) {
    NetworkSeam seam = NetworkSeam_Get();
    seam.closeWaitMs = 0;
    NetworkSeam_Install(&seam);
    Peer peer(SOCK_STREAM);
    double client = -1;
    bool destroyed = false;
    std::vector<std::pair<int, std::string>> frames;
    bool ended = false;
    Play([&](QBObjectBase* self, int step) {
        // The destroy returns once the worker has ended: what it wrote is there for the peer.
        if (Greeted(self, step, peer, client) && !destroyed) {
            destroyed = true;
            Net(self, "network_send_raw", {Real(client), BufferOf("bye"), Real(3), Real(1)});
            Net(self, "network_destroy", {Real(client)});
            frames.push_back(ReadClientFrame(peer));
            frames.push_back(ReadClientFrame(peer));
            ended = peer.Closed();
            End(self);
        }
    });
    EXPECT_EQ(frames, (std::vector<std::pair<int, std::string>>{{0x82, "bye"}, {0x88, std::string("\x03\xE8", 2)}}));
    EXPECT_TRUE(ended);
}

// A server that answers the client's Close and then keeps writing does not hold the destroying game:
// the wait for the server's end is bounded even while bytes keep coming. The peer writes until the
// destroy has returned (or a minute has passed, which is the failure).
TEST_F(NetworkGame, AServerWritingAfterItsCloseDoesNotHoldTheDestroy) {
    NetworkSeam seam = NetworkSeam_Get();
    seam.closeWaitMs = 200;
    NetworkSeam_Install(&seam);
    Peer peer(SOCK_STREAM);
    double client = -1;
    bool destroyed = false;
    std::atomic<bool> returned{false}, gaveUp{false};
    std::pair<int, std::string> close;
    std::thread flood;
    Play([&](QBObjectBase* self, int step) {
        if (Greeted(self, step, peer, client) && !destroyed) {
            destroyed = true;
            flood = std::thread([&] {
                close = ReadClientFrame(peer);
                peer.Send(Unmasked(8, std::string("\x03\xE8", 2)));
                // Past the Close the client only drains what comes: large writes keep its buffer full.
                const std::string chunk(1 << 18, 'x');
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerWaitMs);
                while (!returned && std::chrono::steady_clock::now() < until) peer.Send(chunk);
                gaveUp = !returned;
            });
            Net(self, "network_destroy", {Real(client)});
            returned = true;
            flood.join();
            End(self);
        }
    });
    EXPECT_EQ(close, (std::pair<int, std::string>{0x88, std::string("\x03\xE8", 2)}));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(gaveUp) << "the destroy waited until the server stopped writing";
}

// Kind 7 always connects with TLS, verifying the server's certificate: against a listener it trusts
// (through the CA-file seam) the connect completes and messages pass; against one it does not, the
// connect fails.
TEST_F(NetworkGame, SecureWebSocketConnectsVerifyTheServer) {
    vhtest::ConsoleCapture console;
    const auto folder = vhtest::ScratchDir("wss");
    TlsListener trusted(folder / "trusted.pem"), stranger(folder / "stranger.pem");
    const std::string caFile = (folder / "trusted.pem").string();
    NetworkSeam seam = NetworkSeam_Get();
    seam.caFile = caFile.c_str();
    NetworkSeam_Install(&seam);
    trusted.Serve("secure hello");
    stranger.Serve("");
    double secure = -1, refused = -1;
    int sentAt = 0;
    std::string url;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            secure = Net(self, "network_create_socket", {Real(7)}).number;
            url = "ws://127.0.0.1:" + std::to_string(trusted.Port()) + "/";
            Net(self, "network_connect_raw_async", {Real(secure), Text(url.c_str()), Real(0)});
            refused = Net(self, "network_create_socket", {Real(7)}).number;
            Net(self, "network_connect_raw_async", {Real(refused), Text("127.0.0.1"), Real(stranger.Port())});
        }
        if (sentAt == 0 && g_seen.size() == 3) {
            Net(self, "network_send_raw", {Real(secure), BufferOf("over tls"), Real(8), Real(1)});
            sentAt = step;
        }
        // Queued messages go with a socket that is freed: the game ends once the listener has it.
        if (sentAt && trusted.finished) End(self);
    });
    trusted.Join();
    stranger.Join();
    EXPECT_TRUE(console.Contains("Socket type is eSocketType_wss, but URL (" + url + ") is insecure - upgrading to wss://\n"));
    std::map<double, std::vector<std::string>> bySocket;
    for (const Seen& s : g_seen)
        bySocket[s.Num("id")].push_back(std::to_string(int(s.Num("type"))) + " " + s.bytes + " " +
                                        std::to_string(int(s.Num("succeeded"))));
    EXPECT_EQ(bySocket[secure], (std::vector<std::string>{"4  1", "3 secure hello -999"}));
    EXPECT_EQ(bySocket[refused], (std::vector<std::string>{"4  0"}));
    EXPECT_NE(trusted.request.find("GET / HTTP/1.1\r\n"), std::string::npos);
    EXPECT_EQ(trusted.received, "over tls");
    EXPECT_TRUE(stranger.handshakeFailed);
}

}  // namespace
}  // namespace VH_UNITY_ID
