// Client sockets through the real frame loop (tests/e2e/network_game.h): the game's compiled Step
// calls the network built-ins through the call gate and its networking event (68) reads async_load
// as a game does. The peers are POSIX sockets of the test on 127.0.0.1; the framed connect's peer
// greets from a thread while the connect waits.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runner/core/buffers/buffer_table.h"
#include "runner/net/login_handshake.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/network_game.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using e2etest::Real;
using e2etest::Text;
using namespace nettest;

// Fills the socket table in one step, then tries indices, options and argument counts at and
// beyond their limits. Some mistakes raise an error in the game; others just write to the console
// or return -1.
TEST_F(NetworkGame, SocketTableLimitsAndArgumentErrors) {
    vhtest::ConsoleCapture console;
    std::map<std::string, Outcome> o;
    int made = 0;
    Play([&](QBObjectBase* self, int step) {
        if (step != 1) return;
        o["bluetooth"] = Net(self, "network_create_socket", {Real(2)});
        // Counts a socket only if its id equals the loop's index, so the total is right only when
        // slots are handed out from 0 upwards without a gap. It also shows that the failed
        // Bluetooth call before it used up no slot.
        for (int i = 0; i < kSocketSlots; ++i) made += Net(self, "network_create_socket", {Real(0)}).number == i;
        o["1025th"] = Net(self, "network_create_socket", {Real(0)});
        // 1024 is one past the last slot and -1 one before the first. Neither raises an error; the
        // console lines checked below are their result.
        o["destroy 1024"] = Net(self, "network_destroy", {Real(1024)});
        o["destroy -1"] = Net(self, "network_destroy", {Real(-1)});
        o["connect, two arguments"] = Net(self, "network_connect", {Real(0), Text("127.0.0.1")});
        o["connect, socket -1"] = Net(self, "network_connect", {Real(-1), Text("127.0.0.1"), Real(1)});
        // Option 1 is binary, as the next call's message shows, and 3 adds text to it. The clash
        // is reported ahead of the complaint that the socket is no WebSocket.
        o["raw, both options"] = Net(self, "network_send_raw", {Real(0), BufferOf("x"), Real(1), Real(3)});
        o["raw, binary on TCP"] = Net(self, "network_send_raw", {Real(0), BufferOf("x"), Real(1), Real(1)});
        o["broadcast on TCP"] = Net(self, "network_send_broadcast", {Real(0), Real(9), BufferOf("x"), Real(1)});
        o["config 8"] = Net(self, "network_set_config", {Real(8), Real(0)});
        // The table is full at this point, so slot 5 is its only gap and the next socket has to
        // land there.
        Net(self, "network_destroy", {Real(5)});
        o["after a free"] = Net(self, "network_create_socket", {Real(0)});
        End(self);
    });
    EXPECT_EQ(made, kSocketSlots);
    const std::map<std::string, std::string> raised = {
        {"bluetooth", "Error: Bluetooth not yet implemented"},
        {"1025th", "Cannot allocate any more sockets"},
        {"connect, two arguments", "Illegal argument count"},
        {"connect, socket -1", "Illegal socket index"},
        {"raw, both options", "network_send_raw() - Invalid combined use of network_send_binary and network_send_text"},
        {"raw, binary on TCP", "network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket"},
        {"config 8", "network_set_config : unknown parameter"},
    };
    for (const auto& [call, text] : raised) EXPECT_NE(o[call].error.find(text), std::string::npos) << call << ": " << o[call].error;
    // A broadcast on a TCP socket raises nothing: it returns -1 and leaves the console line
    // checked below.
    EXPECT_EQ(o["broadcast on TCP"].number, -1);
    EXPECT_EQ(o["after a free"].number, 5);
    EXPECT_TRUE(console.Contains("FreeSocket: Specified socket 1024 invalid\n"));
    EXPECT_TRUE(console.Contains("FreeSocket: Specified socket -1 invalid\n"));
    EXPECT_TRUE(console.Contains("network_send_broadcast - can only send broadcast on UDP sockets\n"));
}

// A raw connect sends nothing; each read of the peer's bytes is one event, whose buffer goes after
// it. With "-networkdebug" the bytes are dumped. A peer's close is not reported, and a send after it
// fails without ending the process.
TEST_F(NetworkGame, RawConnectDeliversReadsAndDumpsThem) {
    vhtest::ConsoleCapture console;
    Peer peer(SOCK_STREAM);
    double socketId = -1, connected = -999, afterClose = 0;
    // Starts at a value the test cannot accept, so a step 1 that did not get this far would fail
    // the check for 0.
    size_t sentOnConnect = 99;
    bool bufferAfter = true;
    Play(
        [&](QBObjectBase* self, int step) {
            if (step == 1) {
                socketId = Net(self, "network_create_socket", {Real(0)}).number;
                connected = Net(self, "network_connect_raw", {Real(socketId), Text("127.0.0.1"), Real(peer.Port())}).number;
                // Accepting after the connect has returned works without a thread, because the
                // kernel completes the connection from the listen queue and a raw connect waits
                // for nothing more.
                ASSERT_TRUE(peer.Accept());
                // Measured before the peer sends anything, so bytes found here could only come
                // from the connect itself.
                sentOnConnect = peer.Waiting();
                peer.Send("hello");
            }
            if (step == 3) {
                // Looks the buffer up in the step after its event, by the id the event noted.
                // Without an event this would be false as well, which the assertion on the size of
                // g_seen catches.
                bufferAfter = !g_seen.empty() && Buffer_Lookup(g_seen[0].buffer) != nullptr;
                peer.CloseConnection();
            }
            if (step == 5) {
                // Two sends are needed: the kernel may still accept the first after the peer's
                // close, and the reset it draws makes the second fail. By default POSIX raises
                // SIGPIPE for such a write, which would end the process.
                Net(self, "network_send_raw", {Real(socketId), BufferOf("late"), Real(4)});
                afterClose = Net(self, "network_send_raw", {Real(socketId), BufferOf("late"), Real(4)}).number;
            }
            if (step == 7) End(self);
        },
        {"-networkdebug"});
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(sentOnConnect, 0u);
    // One event in all: the peer's close in step 3 added none.
    ASSERT_EQ(g_seen.size(), 1u);
    const Seen& s = g_seen[0];
    // Bytes sent during step 1 are read by the next frame's pass, so their event counts as step 2.
    EXPECT_EQ(s.step, 2);
    EXPECT_EQ(s.Num("type"), 3);
    EXPECT_EQ(s.Num("id"), socketId);
    EXPECT_EQ(s.Num("size"), 5);
    EXPECT_EQ(s.Str("ip"), "127.0.0.1");
    EXPECT_EQ(s.Num("port"), peer.Port());
    EXPECT_EQ(s.bytes, "hello");
    EXPECT_FALSE(bufferAfter);
    EXPECT_LT(afterClose, 0);
    // The dump holds the five bytes of "hello" in hex and, after a tab, the same bytes as
    // characters. A failure prints the whole console text.
    EXPECT_NE(console.Text().find("RCV : 00000000 ::  68 65 6c 6c 6f\t h e l l o\n"), std::string::npos) << console.Text();
}

// The framed connect waits for the peer's greeting and acknowledgement; packets carry the header
// both ways and are delivered whole, in the frame of their last byte.
TEST_F(NetworkGame, FramedConnectHandshakesAndPacketsKeepTheirBounds) {
    vhtest::ConsoleCapture console;
    Peer peer(SOCK_STREAM);
    std::string answer;
    std::thread greeter;
    double socketId = -1, connected = -999, sent = -999;
    std::string received;
    // 24 bytes: the 12 of the header and the 12 of "split-packet". Cutting at 12 below therefore
    // sends the header alone first.
    const std::string first = Framed("split-packet");
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            socketId = Net(self, "network_create_socket", {Real(0)}).number;
            // The peer answers the synchronous connect from its own thread, started here: its accept
            // waits a second, which a slow start of the game (under the sanitizers) can outlast.
            greeter = std::thread([&] {
                // When no connection comes, the thread ends here with the answer still empty. The
                // join below then returns, and the check of the answer's size fails the test.
                if (!peer.Accept()) return;
                peer.Send(std::string(kLoginGreeting, kLoginGreetingSize));
                // Waits for the whole answer before acknowledging it, which keeps the order of the
                // handshake: greeting, answer, acknowledgement.
                answer = peer.Receive(kLoginAnswerSize);
                peer.Send(Acknowledgement());
            });
            connected = Net(self, "network_connect", {Real(socketId), Text("127.0.0.1"), Real(peer.Port())}).number;
            // The greeter uses both the peer and the answer string. It has to be finished before
            // this thread reads from the same peer below.
            greeter.join();
            sent = Net(self, "network_send_packet", {Real(socketId), BufferOf("0123456789"), Real(10)}).number;
            // The 12 header bytes and the 10 of the payload, the same 22 that the send returns.
            received = peer.Receive(22);
            // Only the header goes out here. No event may come until step 3 sends the rest, so the
            // packet is expected in step 4, in one piece.
            peer.Send(first.substr(0, 12));
        }
        if (step == 3) peer.Send(first.substr(12));
        // Two packets in one send may be read together, yet each has to give an event of its own,
        // both in step 6.
        if (step == 5) peer.Send(Framed("one") + Framed("two"));
        // A packet without a payload still counts: it gives an event with no bytes in step 8.
        if (step == 7) peer.Send(Framed(""));
        // The second argument spoils the header. This packet gives no event, only the warning
        // checked at the end.
        if (step == 9) peer.Send(Framed("bad", 0x0BADF00Du));
        if (step == 11) End(self);
    });
    // Destroying a std::thread that is still joinable ends the whole process, so this covers a
    // step 1 that did not reach its own join.
    if (greeter.joinable()) greeter.join();
    EXPECT_EQ(connected, 0);
    // The reads below go up to byte 12 of the answer, so its length has to be certain first.
    ASSERT_EQ(answer.size(), 16u);
    EXPECT_EQ(Packet_ReadU32(reinterpret_cast<const uint8_t*>(answer.data())), kLoginAnswerWord1);
    EXPECT_EQ(Packet_ReadU32(reinterpret_cast<const uint8_t*>(answer.data()) + 4), kLoginAnswerWord2);
    EXPECT_EQ(Packet_ReadU32(reinterpret_cast<const uint8_t*>(answer.data()) + 8), 16u);
    const std::string id = std::to_string(int(socketId));
    EXPECT_TRUE(console.Contains("Socket(" + id + "): Handshake step 1 completed.\n"));
    EXPECT_TRUE(console.Contains("Socket(" + id + "): Handshake completed.\n"));
    EXPECT_EQ(sent, 22);
    // Three little-endian words: 0xDEADC0DE, then 12, as long as the header itself, then 10, the
    // size of the payload.
    EXPECT_EQ(Hex(received.substr(0, 12)), "DE C0 AD DE 0C 00 00 00 0A 00 00 00 ");
    EXPECT_EQ(received.substr(12), "0123456789");
    std::vector<std::pair<int, std::string>> events;
    for (const Seen& s : g_seen) events.emplace_back(s.step, s.bytes);
    EXPECT_EQ(events, (std::vector<std::pair<int, std::string>>{{4, "split-packet"}, {6, "one"}, {6, "two"}, {8, ""}}));
    EXPECT_TRUE(console.Contains("WARNING: Discarding malformed data on socket " + id +
                                 " - are you mixing raw/non-raw network APIs?\n"));
}

// A framed connect that does not wait runs the handshake in the frames' passes and reports once,
// when the acknowledgement has arrived.
TEST_F(NetworkGame, AFramedConnectThatDoesNotWaitHandshakesInTheFramePass) {
    Peer peer(SOCK_STREAM);
    double socketId = -1, started = -999;
    std::string answer;
    int answeredAt = 0;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            socketId = Net(self, "network_create_socket", {Real(0)}).number;
            // Returns the socket's id and not 0 as the waiting connect does; whether it succeeded
            // comes later, in an event of type 4.
            started = Net(self, "network_connect_async", {Real(socketId), Text("127.0.0.1"), Real(peer.Port())}).number;
        }
        if (step == 3) {
            // The peer accepts two steps after the connect was started, so the connection sits
            // waiting for its greeting over several frames. A failed ASSERT leaves only this
            // step's function, not the test.
            ASSERT_TRUE(peer.Accept());
            peer.Send(std::string(kLoginGreeting, kLoginGreetingSize));
        }
        if (step == 5) {
            answer = peer.Receive(kLoginAnswerSize);
            // Stays 5 only if no event has come by now; an early report would turn it into 0.
            answeredAt = g_seen.empty() ? step : 0;
            // The first packet follows the acknowledgement in the same send. The pass that
            // completes the handshake must keep those bytes and deliver them as data after the
            // connect event.
            peer.Send(Acknowledgement() + Framed("first"));
        }
        if (step == 8) End(self);
    });
    EXPECT_EQ(started, socketId);
    EXPECT_EQ(answer.size(), 16u);
    EXPECT_EQ(answeredAt, 5);  // nothing was reported before the acknowledgement
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].step, 6);
    EXPECT_EQ(g_seen[0].Num("type"), 4);
    EXPECT_EQ(g_seen[0].Num("succeeded"), 1);
    EXPECT_EQ(g_seen[1].Num("type"), 3);
    EXPECT_EQ(g_seen[1].bytes, "first");
}

// One socket receives a bare datagram and a framed one, and sends a framed one itself. The payload
// has to come without the header on the way in and carry it on the way out.
TEST_F(NetworkGame, DatagramsKeepTheirSendersAndFramedSendsCarryTheHeader) {
    Peer a(SOCK_DGRAM), b(SOCK_DGRAM);
    double socketId = -1, sent = -999, unresolved = -999;
    std::string atPeer;
    // Replaces name resolution alone, and that just for "nowhere.test", so the failure does not
    // depend on a real name server. The seam is static because its address is handed over and must
    // outlive this scope.
    static const NetworkSeam refusing{[](const char* host, std::vector<sockaddr_storage>* out) {
                                          return std::string(host) == "nowhere.test" ? EAI_NONAME
                                                                                     : NetworkSeam_System().resolve(host, out);
                                      },
                                      NetworkSeam_System().sendDatagram, NetworkSeam_System().linkLocalInterfaces};
    NetworkSeam_Install(&refusing);
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            socketId = Net(self, "network_create_socket_ext", {Real(1), Real(0)}).number;
            a.SendTo(LocalPort(int(socketId)), "hello");
            b.SendTo(LocalPort(int(socketId)), Framed("abc"));
            // The return value counts the header too: 12 bytes and the 4 of "ping" make 16. The
            // peer reads the datagram unprocessed, so it is compared with the framed form.
            sent = Net(self, "network_send_udp", {Real(socketId), Text("127.0.0.1"), Real(a.Port()), BufferOf("ping"), Real(4)}).number;
            atPeer = a.ReceiveDatagram();
            unresolved = Net(self, "network_send_udp_raw", {Real(socketId), Text("nowhere.test"), Real(9), BufferOf("x"), Real(1)}).number;
        }
        if (step == 3) End(self);
    });
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].bytes, "hello");
    EXPECT_EQ(g_seen[0].Num("port"), a.Port());
    EXPECT_EQ(g_seen[1].bytes, "abc");
    EXPECT_EQ(g_seen[1].Num("port"), b.Port());
    for (const Seen& s : g_seen) {
        // Both datagrams were sent in step 1 and have to be delivered together in the next frame,
        // not one per frame.
        EXPECT_EQ(s.step, 2);
        EXPECT_EQ(s.Str("ip"), "127.0.0.1");
        EXPECT_EQ(s.Num("id"), socketId);
    }
    EXPECT_EQ(sent, 16);
    EXPECT_EQ(atPeer, Framed("ping"));
    EXPECT_EQ(unresolved, -1);
}

// Failing connects: at once when nothing listens (waiting or not), after the handshake's time-out
// when the peer never greets; a connect that did not wait reports once, in a later frame.
TEST_F(NetworkGame, ConnectFailuresAndResultsOfConnectsThatDoNotWait) {
    vhtest::ConsoleCapture console;
    int closedPort;
    {
        // Opening a listener and destroying it at the end of this block yields a port the system
        // considered free and on which nothing listens any more.
        Peer gone(SOCK_STREAM);
        closedPort = gone.Port();
    }
    // Neither peer calls Accept. The kernel completes connections to them all the same, so the raw
    // connect succeeds, while the framed one waits for a greeting that does not come.
    Peer silent(SOCK_STREAM), listening(SOCK_STREAM);
    double waited = -999, refusedAsync = -999, okAsync = -999, timedOut = -999;
    double s1 = -1, s2 = -1, s3 = -1, s4 = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            s1 = Net(self, "network_create_socket", {Real(0)}).number;
            waited = Net(self, "network_connect_raw", {Real(s1), Text("127.0.0.1"), Real(closedPort)}).number;
            s2 = Net(self, "network_create_socket", {Real(0)}).number;
            // The refusal does not show in the return value, which is the socket's id as for a
            // connect that works; it comes in an event with "succeeded" 0.
            refusedAsync = Net(self, "network_connect_async", {Real(s2), Text("127.0.0.1"), Real(closedPort)}).number;
            s3 = Net(self, "network_create_socket", {Real(0)}).number;
            okAsync = Net(self, "network_connect_raw_async", {Real(s3), Text("127.0.0.1"), Real(listening.Port())}).number;
            s4 = Net(self, "network_create_socket", {Real(0)}).number;
            // Has to stand before the connect to the silent peer, the one that must run into the
            // handshake's time-out.
            Net(self, "network_set_config", {Real(0), Real(200)});
            timedOut = Net(self, "network_connect", {Real(s4), Text("127.0.0.1"), Real(silent.Port())}).number;
        }
        if (step == 4) End(self);
    });
    EXPECT_LT(waited, 0);
    // The error number is taken from errno's own name, because its value differs between systems.
    EXPECT_TRUE(console.Contains("Socket(" + std::to_string(int(s1)) + "): Connection to 127.0.0.1 failed (" +
                                 std::to_string(ECONNREFUSED) + ")\n"));
    EXPECT_EQ(refusedAsync, s2);
    EXPECT_EQ(okAsync, s3);
    EXPECT_LT(timedOut, 0);
    EXPECT_TRUE(console.Contains("Socket(" + std::to_string(int(s4)) + "): Handshake step 1 timed out (start="));
    // Only the two connects that did not wait give an event. The two that waited told their result
    // through the return value.
    ASSERT_EQ(g_seen.size(), 2u);
    std::map<double, const Seen*> bySocket;
    // Keyed by socket, since the order of the two results is not part of the test. With two events
    // and both keys present, each socket has reported exactly once.
    for (const Seen& s : g_seen) bySocket[s.Num("socket")] = &s;
    // Must hold before the lookups below: operator[] would add a null pointer for a missing
    // socket, and that would then be followed.
    ASSERT_TRUE(bySocket.count(s2) && bySocket.count(s3));
    EXPECT_EQ(bySocket[s2]->Num("succeeded"), 0);
    EXPECT_EQ(bySocket[s3]->Num("succeeded"), 1);
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.step, 2);
        EXPECT_EQ(s.Num("type"), 4);
        EXPECT_EQ(s.Num("id"), s.Num("socket"));
        EXPECT_EQ(s.Str("ip"), "127.0.0.1");
    }
    EXPECT_EQ(bySocket[s2]->Num("port"), closedPort);
    EXPECT_EQ(bySocket[s3]->Num("port"), listening.Port());
}

// Names through the resolver seam: "localhost" is 127.0.0.1, a refused name is "". Broadcasts go to
// the IPv4 broadcast address, and with multicast on once more per link-local interface.
TEST_F(NetworkGame, ResolvingAndBroadcastsGoThroughTheSeam) {
    // Keeps what the engine handed to the seam for one datagram: the address as text, the
    // interface scope, the port in host order and the number of bytes.
    struct Sent {
        std::string to;
        uint32_t scope;
        int port;
        size_t size;
    };
    // Static, so the lambda can reach it without a capture. It would keep its contents if the test
    // ran again in the same process, hence the clear.
    static std::vector<Sent> sent;
    sent.clear();
    static const NetworkSeam seam{
        [](const char* host, std::vector<sockaddr_storage>* out) {
            return std::string(host) == "refused.test" ? EAI_NONAME : NetworkSeam_System().resolve(host, out);
        },
        [](int, const void*, size_t n, const sockaddr_in6& to) -> long {
            char text[INET6_ADDRSTRLEN];
            inet_ntop(AF_INET6, &to.sin6_addr, text, sizeof text);
            sent.push_back({text, to.sin6_scope_id, ntohs(to.sin6_port), n});
            // Reports every byte as sent although nothing leaves the machine, so the engine takes
            // the send as a success and the broadcast returns 5.
            return long(n);
        },
        [] { return std::set<uint32_t>{7, 9}; }};
    NetworkSeam_Install(&seam);
    // Called after the seam is in place, so that the interface list is read again through it and
    // the made-up interfaces 7 and 9 count.
    Network_MarkInterfacesChanged();
    std::string local, refused;
    double off = -999, on = -999;
    size_t sentWithMulticastOff = 0;
    Play([&](QBObjectBase* self, int step) {
        if (step == 2) {
            local = Net(self, "network_resolve", {Text("localhost")}).text;
            refused = Net(self, "network_resolve", {Text("refused.test")}).text;
            const double udp = Net(self, "network_create_socket", {Real(1)}).number;
            off = Net(self, "network_send_broadcast", {Real(udp), Real(6510), BufferOf("shout"), Real(5)}).number;
            // Taken between the two broadcasts to tell them apart: one datagram with multicast
            // off, then three more with it on, four altogether.
            sentWithMulticastOff = sent.size();
            Net(self, "network_set_config", {Real(6), Real(udp)});
            on = Net(self, "network_send_broadcast", {Real(udp), Real(6510), BufferOf("shout"), Real(5)}).number;
            End(self);
        }
    });
    EXPECT_EQ(local, "127.0.0.1");
    EXPECT_EQ(refused, "");
    EXPECT_EQ(off, 5);
    // Still the size of the payload: three datagrams of 5 bytes went out, but the result is 5 and
    // not 15.
    EXPECT_EQ(on, 5);
    ASSERT_EQ(sentWithMulticastOff, 1u);
    ASSERT_EQ(sent.size(), 4u);
    // The IPv4 broadcast address appears in its IPv4-mapped form because the seam takes IPv6
    // socket addresses.
    EXPECT_EQ(sent[0].to, "::ffff:255.255.255.255");
    EXPECT_EQ(sent[0].port, 6510);
    EXPECT_EQ(sent[0].size, 5u);
    EXPECT_EQ(sent[1].to, "::ffff:255.255.255.255");
    // ff02::1 is the link-local group of all nodes and reads the same on every link, so the scope
    // tells the two datagrams apart. They follow the order of the set, 7 before 9.
    EXPECT_EQ(sent[2].to, "ff02::1");
    EXPECT_EQ(sent[2].scope, 7u);
    EXPECT_EQ(sent[3].to, "ff02::1");
    EXPECT_EQ(sent[3].scope, 9u);
}

// An interface-change notice makes the next frame's pass bring the group memberships of sockets
// with multicast on in line with the new interface list (the loopback interface, index 1, stands in
// for an adapter that comes and goes).
TEST_F(NetworkGame, ChangedInterfacesAreJoinedAndLeftInTheNextFrame) {
    // Static, so the seam's lambda reads the current contents each time it is called; the steps
    // below change the set to play an adapter leaving and returning.
    static std::set<uint32_t> interfaces;
    interfaces = {1};
    static const NetworkSeam seam{NetworkSeam_System().resolve, NetworkSeam_System().sendDatagram, [] { return interfaces; }};
    NetworkSeam_Install(&seam);
    Network_MarkInterfacesChanged();
    double udp = -1;
    std::vector<std::set<uint32_t>> joined;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            udp = Net(self, "network_create_socket", {Real(1)}).number;
            // Turning multicast on joins at once: the groups read in this same step already have
            // to hold interface 1.
            Net(self, "network_set_config", {Real(6), Real(udp)});
        }
        // Reads the memberships before this step changes the list, so each entry shows the effect
        // of the step before: {1} from the setting, {} after step 1 emptied the list, {1} after
        // step 2 refilled it.
        if (step >= 1 && step <= 3) joined.push_back(SocketTable_Get(int(udp))->groups);
        if (step == 1 || step == 2) {
            interfaces = step == 1 ? std::set<uint32_t>{} : std::set<uint32_t>{1};
            // Comes after the change to the set, so that the pass it prompts finds the new list.
            Network_MarkInterfacesChanged();
        }
        if (step == 3) End(self);
    });
    EXPECT_EQ(joined, (std::vector<std::set<uint32_t>>{{1}, {}, {1}}));
}

// A size above what the game wrote sends only what it wrote.
TEST_F(NetworkGame, ASizeAboveTheBuffersUsedSizeSendsOnlyTheWrittenBytes) {
    vhtest::ConsoleCapture console;
    Peer peer(SOCK_STREAM);
    double sent = -999;
    std::string received;
    Play([&](QBObjectBase* self, int step) {
        if (step != 1) return;
        const double s = Net(self, "network_create_socket", {Real(0)}).number;
        // A raw connect puts neither handshake nor header on the wire, so the peer's count below
        // is of payload bytes alone.
        Net(self, "network_connect_raw", {Real(s), Text("127.0.0.1"), Real(peer.Port())});
        ASSERT_TRUE(peer.Accept());
        // The buffer holds 3 written bytes but 4096 are asked for. The size is cut to 3, which is
        // also what the call returns, and a warning goes to the console.
        sent = Net(self, "network_send_raw", {Real(s), BufferOf("abc"), Real(4096)}).number;
        received = peer.Receive(3);
        // With the three bytes read, anything still waiting would be memory from beyond what the
        // game wrote.
        EXPECT_EQ(peer.Waiting(), 0u);
        End(self);
    });
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(received, "abc");
    EXPECT_TRUE(console.Contains("WARNING: network_send_raw size 4096 is larger than the buffer's used size 3"));
}

}  // namespace
}  // namespace VH_UNITY_ID
