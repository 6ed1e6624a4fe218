// Servers through the real frame loop (tests/e2e/network_game.h): TCP servers with and without the
// login handshake, their client limit, a UDP server, and an engine client against an engine server
// in one process. Clients are POSIX sockets of the test on 127.0.0.1 unless the engine is the client.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <map>
#include <string>
#include <vector>

#include "runner/core/buffers/buffer_table.h"
#include "runner/net/login_handshake.h"
#include "runner/net/socket_table.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/network_game.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using e2etest::Real;
using e2etest::Text;
using namespace nettest;

// Built with an explicit length, so it holds all kLoginGreetingSize bytes even if one of them were
// zero; the tests compare it with what a Peer has read off the wire.
const std::string kGreeting(kLoginGreeting, kLoginGreetingSize);

// The pointers lead into g_seen itself, in order of arrival, and would dangle if g_seen grew
// afterwards. The tests therefore call this once Play has returned and no more events are added.
std::vector<const Seen*> OfType(int type) {
    std::vector<const Seen*> out;
    for (const Seen& s : g_seen)
        if (s.Num("type") == type) out.push_back(&s);
    return out;
}

// Step 1 makes all the calls and stores each outcome under a label; the checks follow once the
// loop has ended. Some refusals raise an error, while kind 3 just returns -1.
TEST_F(NetworkGame, ServerCreationErrors) {
    vhtest::ConsoleCapture console;
    std::map<std::string, Outcome> o;
    Play([&](QBObjectBase* self, int step) {
        if (step != 1) return;
        // Port 0 lets the system choose a free port. 1014 and 1015 stand on either side of the
        // limit: the first still opens a server, the second raises an error.
        o["1014 clients"] = Net(self, "network_create_server", {Real(0), Real(0), Real(1014)});
        o["1015 clients"] = Net(self, "network_create_server", {Real(0), Real(0), Real(1015)});
        o["0 clients"] = Net(self, "network_create_server_raw", {Real(0), Real(0), Real(0)});
        o["bluetooth"] = Net(self, "network_create_server", {Real(2), Real(0), Real(1)});
        o["wss"] = Net(self, "network_create_server", {Real(7), Real(0), Real(1)});
        o["kind 3"] = Net(self, "network_create_server", {Real(3), Real(0), Real(1)});
        // The UDP server's id goes into the four calls that follow: both reliable-delivery
        // settings and the protocol are refused for a server, while the time-out is accepted and
        // returns 0.
        const double udp = Net(self, "network_create_server", {Real(1), Real(0), Real(4)}).number;
        o["reliable on"] = Net(self, "network_set_config", {Real(2), Real(udp)});
        o["reliable off"] = Net(self, "network_set_config", {Real(3), Real(udp)});
        o["protocol"] = Net(self, "network_set_config", {Real(5), Real(udp), Text("chat")});
        o["timeout"] = Net(self, "network_set_timeout", {Real(udp), Real(50), Real(50)});
        End(self);
    });
    // 0 is a slot number here, not an error code: this server is the first socket the test makes.
    EXPECT_EQ(o["1014 clients"].number, 0);
    EXPECT_EQ(o["kind 3"].number, -1);
    EXPECT_EQ(o["timeout"].number, 0);
    EXPECT_TRUE(console.Contains("Error: Can't open main server socket\n"));
    const std::map<std::string, std::string> raised = {
        {"1015 clients", "Maximum number of clients for server must be less than 1014 on this platform"},
        {"0 clients", "Maximum number of clients for server cannot be less than 1"},
        {"bluetooth", "Error: Bluetooth not yet implemented"},
        {"wss", "Error: WSS not yet implemented"},
        {"reliable on", "unable to enable reliable UDP on a server it must be a socket"},
        {"reliable off", "unable to disable reliable UDP on a server it must be a socket"},
        {"protocol", "unable to set WS Protocol on a server it must be a socket"},
    };
    // Searching for the text instead of comparing it allows for more words around the message. A
    // call that raised nothing leaves no match and fails under its label.
    for (const auto& [call, text] : raised) EXPECT_NE(o[call].error.find(text), std::string::npos) << call << ": " << o[call].error;
}

// The engine's framed client against the engine's server: the connect waits, polling the server,
// and both sides agree on the handshake's words.
TEST_F(NetworkGame, AnEngineClientLogsInToAnEngineServer) {
    vhtest::ConsoleCapture console;
    double server = -1, client = -1, connected = -999, sent = -999;
    int serverPort = 0, clientPort = 0;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server", {Real(0), Real(0), Real(4)}).number;
            // The server was opened on port 0, so its real port has to be read back before the
            // client can be told where to connect.
            serverPort = LocalPort(int(server));
            client = Net(self, "network_create_socket", {Real(0)}).number;
            // This step cannot end before the connect does, so no later frame could serve the
            // server meanwhile. If the wait did not do so itself, the greeting would not come and
            // the connect would time out.
            connected = Net(self, "network_connect", {Real(client), Text("127.0.0.1"), Real(serverPort)}).number;
            // Read while the client is connected, because step 4 destroys its socket; the server's
            // connect event has to name this same port.
            clientPort = LocalPort(int(client));
            sent = Net(self, "network_send_packet", {Real(client), BufferOf("0123456789"), Real(10)}).number;
        }
        if (step == 4) Net(self, "network_destroy", {Real(client)});
        if (step == 7) End(self);
    });
    EXPECT_EQ(connected, 0);
    // 22 bytes are the 12 of the packet header and the 10 of the payload.
    EXPECT_EQ(sent, 22);
    // This has to be an ASSERT: going on with an empty list would make the index below read out of
    // range.
    ASSERT_EQ(OfType(1).size(), 1u);
    const Seen& in = *OfType(1)[0];
    const double slot = in.Num("socket");
    EXPECT_EQ(in.Num("id"), server);
    // Both ends of the connection live in the same socket table, so the server's end has a slot of
    // its own, different from the client's.
    EXPECT_NE(slot, client);
    EXPECT_EQ(in.Num("port"), serverPort);
    EXPECT_EQ(in.Num("other_port"), clientPort);
    EXPECT_EQ(in.Str("ip"), "127.0.0.1");
    ASSERT_EQ(OfType(3).size(), 1u);
    const Seen& data = *OfType(3)[0];
    // On a TCP server's data event "id" is the slot of the client that sent and "server" the
    // listening socket; on the connect event above, "id" was the server.
    EXPECT_EQ(data.Num("id"), slot);
    EXPECT_EQ(data.Num("server"), server);
    EXPECT_EQ(data.Num("message_type"), -999);  // only WebSocket messages carry a type
    EXPECT_EQ(data.bytes, "0123456789");
    ASSERT_EQ(OfType(2).size(), 1u);
    EXPECT_EQ(OfType(2)[0]->Num("socket"), slot);
    EXPECT_GE(OfType(2)[0]->step, 4);
    const std::string s = std::to_string(int(slot));
    EXPECT_TRUE(console.Contains("Client(" + s + ") Connected: 127.0.0.1\n"));
    EXPECT_TRUE(console.Contains("Client(" + s + ") Disconnected: 127.0.0.1\n"));
}

// The server greets at once but reports the client only once its answer has come; the answer is
// acknowledged with the words the client side checks.
TEST_F(NetworkGame, AServerReportsAClientAfterItsLoginAnswer) {
    double server = -1;
    std::unique_ptr<Peer> peer;
    std::string greeting, ack;
    size_t eventsBeforeAnswer = 99;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server", {Real(0), Real(0), Real(4)}).number;
            // The kernel completes the connection from the listen queue, so this returns within
            // step 1, before a frame's pass has accepted the client.
            peer = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
        }
        if (step == 3) greeting = peer->Receive(kLoginGreetingSize);
        if (step == 5) {
            // Counted before the answer goes out and well after the greeting was read, so a client
            // reported too early would show up as a number above 0.
            eventsBeforeAnswer = g_seen.size();
            // Answer and first packet leave in one send, so the server may read them together. It
            // must take the bytes after the answer as a packet and not lose them.
            peer->Send(LoginAnswer() + Framed("after"));
        }
        if (step == 7) ack = peer->Receive(kLoginAckSize);
        if (step == 8) End(self);
    });
    EXPECT_EQ(greeting, kGreeting);
    EXPECT_EQ(eventsBeforeAnswer, 0u);
    EXPECT_EQ(ack, Acknowledgement());
    // The order matters: the connect event comes before the data that arrived along with the
    // answer.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].Num("type"), 1);
    EXPECT_EQ(g_seen[0].Num("id"), server);
    EXPECT_EQ(g_seen[1].Num("type"), 3);
    EXPECT_EQ(g_seen[1].bytes, "after");
}

// A full server sends "VH:BYE" and closes; once a client has left there is room again.
TEST_F(NetworkGame, AFullServerRefusesNewcomersUntilAClientLeaves) {
    vhtest::ConsoleCapture console;
    std::unique_ptr<Peer> first, second, third;
    std::string refusal, secondGreeting;
    bool secondClosed = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            // With a limit of one, the first client fills the server although it never answers the
            // greeting, so a place is taken at accept and not at login.
            const double server = Net(self, "network_create_server", {Real(0), Real(0), Real(1)}).number;
            first = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
            second = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
        }
        if (step == 3) {
            // The six bytes of the refusal are read before the check for the close. The first
            // client leaves only after that, so its going cannot affect how the second was
            // treated.
            refusal = second->Receive(6);
            secondClosed = second->Closed();
            first->CloseConnection();
        }
        // The server's id was local to step 1, but it is the first socket of the test and so sits
        // in slot 0. The two steps since the first client left give the server time to notice.
        if (step == 5) third = std::make_unique<Peer>(Peer::Connected(LocalPort(0)));
        if (step == 7) secondGreeting = third->Receive(kLoginGreetingSize);
        if (step == 8) End(self);
    });
    EXPECT_EQ(refusal, "VH:BYE");
    EXPECT_TRUE(secondClosed);
    EXPECT_TRUE(console.Contains("Client Refused: 127.0.0.1\n"));
    EXPECT_EQ(secondGreeting, kGreeting);
    EXPECT_TRUE(g_seen.empty());  // nobody logged in
}

// A wrong answer and a client that leaves before answering are dropped without events; a raw
// server reports at accept; destroying a server frees its clients' slots.
TEST_F(NetworkGame, FailedLoginsPostNothingAndDestroyingAServerFreesItsClients) {
    vhtest::ConsoleCapture console;
    std::unique_ptr<Peer> wrong, leaver, rawClient, kept;
    double server = -1, rawServer = -1;
    bool wrongClosed = false;
    std::vector<int> slotsBefore, slotsAfter;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server", {Real(0), Real(0), Real(8)}).number;
            rawServer = Net(self, "network_create_server_raw", {Real(0), Real(0), Real(8)}).number;
            // Three clients of the framed server, one for each fate: a wrong answer, leaving
            // without one, and a proper login. The raw server's client is there to outlive the
            // destroy.
            wrong = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
            leaver = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
            kept = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
            rawClient = std::make_unique<Peer>(Peer::Connected(LocalPort(int(rawServer))));
        }
        if (step == 3) {
            wrong->Receive(kLoginGreetingSize);
            wrong->Send(LoginAnswer(0x12345678u));
            leaver->CloseConnection();
            kept->Receive(kLoginGreetingSize);
            kept->Send(LoginAnswer());
        }
        if (step == 5) {
            // Must be asked before the server is destroyed below; afterwards the close could come
            // from the destroy instead of the failed login.
            wrongClosed = wrong->Closed();
            // Both servers are left out, so what remains are the slots of accepted clients.
            for (int i = 0; i < kSocketSlots; ++i)
                if (i != server && i != rawServer && SocketTable_InUse(i)) slotsBefore.push_back(i);
            Net(self, "network_destroy", {Real(server)});
            // The destroyed server is not left out this time: if its own slot were still in use,
            // it would turn up in slotsAfter and fail the comparison.
            for (int i = 0; i < kSocketSlots; ++i)
                if (i != rawServer && SocketTable_InUse(i)) slotsAfter.push_back(i);
        }
        if (step == 7) End(self);
    });
    EXPECT_TRUE(console.Contains("ERROR: login failed\n"));
    EXPECT_TRUE(wrongClosed);
    EXPECT_EQ(slotsBefore.size(), 2u);  // the logged-in client and the raw server's
    double rawClientSlot = -1;
    for (const Seen& s : g_seen)
        if (s.Num("id") == rawServer) rawClientSlot = s.Num("socket");
    EXPECT_EQ(slotsAfter, std::vector<int>{int(rawClientSlot)});
    std::vector<std::pair<double, double>> arrivals;  // (server, type)
    for (const Seen& s : g_seen) arrivals.emplace_back(s.Num("id"), s.Num("type"));
    // The order in which the two servers report is not part of the test, so the pairs are sorted.
    // The framed server was created first, has the lower slot and comes first.
    std::sort(arrivals.begin(), arrivals.end());
    EXPECT_EQ(arrivals, (std::vector<std::pair<double, double>>{{server, 1}, {rawServer, 1}}));
}

// The game destroying a client's slot takes it off its server's count: a full server has room again.
TEST_F(NetworkGame, DestroyingAClientMakesRoomOnItsServer) {
    std::unique_ptr<Peer> first, second;
    bool firstClosed = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            const double server = Net(self, "network_create_server_raw", {Real(0), Real(0), Real(1)}).number;
            first = std::make_unique<Peer>(Peer::Connected(LocalPort(int(server))));
        }
        // The guard keeps the index below in range when no connect event has come; the test then
        // fails at its assertions instead of crashing.
        if (step == 3 && !g_seen.empty()) {
            Net(self, "network_destroy", {Real(g_seen[0].Num("socket"))});
            // Checked in the same step as the destroy, so the connection has to close at once and
            // not in a later frame.
            firstClosed = first->Closed();
            second = std::make_unique<Peer>(Peer::Connected(LocalPort(int(g_seen[0].Num("id")))));
        }
        if (step == 6) End(self);
    });
    EXPECT_TRUE(firstClosed);
    ASSERT_EQ(g_seen.size(), 2u);  // no disconnect event for a client the game destroyed
    EXPECT_EQ(g_seen[1].Num("type"), 1);
    // The second client is reported by the same server, whose single place the destroy had to give
    // back.
    EXPECT_EQ(g_seen[1].Num("id"), g_seen[0].Num("id"));
}

// One datagram comes bare and one with the packet header. The bare one is delivered as it is, the
// framed one without its header, and each names the port of its own sender.
TEST_F(NetworkGame, AUdpServersEventsCarryItsIdAndTheSender) {
    Peer a(SOCK_DGRAM), b(SOCK_DGRAM);
    double server = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            server = Net(self, "network_create_server", {Real(1), Real(0), Real(4)}).number;
            a.SendTo(LocalPort(int(server)), "hello");
            b.SendTo(LocalPort(int(server)), Framed("abc"));
        }
        if (step == 3) End(self);
    });
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].bytes, "hello");
    EXPECT_EQ(g_seen[0].Num("port"), a.Port());
    EXPECT_EQ(g_seen[1].bytes, "abc");
    EXPECT_EQ(g_seen[1].Num("port"), b.Port());
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.Num("type"), 3);
        EXPECT_EQ(s.Num("id"), server);
        // -999 is what Num gives for a key the event lacks. Datagrams arrive on the server's own
        // socket, so "id" already names the server and there is no client slot to tell apart from
        // it.
        EXPECT_EQ(s.Num("server"), -999);
        EXPECT_EQ(s.Str("ip"), "127.0.0.1");
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
