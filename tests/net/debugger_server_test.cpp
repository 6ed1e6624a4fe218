// A server opened with the debugger link's mark: its clients take no table slot, and their login,
// debug packets and departure go to the link's hooks instead of networking events.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "runner/net/login_handshake.h"
#include "runner/net/network_seam.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {

// What the hooks saw, in order. It is global because the hook lambdas capture nothing.
std::vector<std::string> g_calls;

// Polls the server until the client has n bytes to read (or a hang's time-out), then reads them.
std::string PollAndRead(qbServer& server, int fd, size_t n) {
    std::string out;
    const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
    // The server has no thread of its own here: it moves on when Process runs, so the loop
    // alternates Process with a wait of at most 10 ms for the client's end.
    while (out.size() < n && std::chrono::steady_clock::now() < until) {
        server.Process();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        char b[256];
        // Asks for no more than the bytes still missing, so whatever follows stays in the socket
        // for the next read. On a close or an error the short result is returned and the caller's
        // comparison fails.
        const ssize_t got = recv(fd, b, std::min(sizeof b, n - out.size()), 0);
        if (got <= 0) break;
        out.append(b, size_t(got));
    }
    return out;
}

// Runs the server, pausing 10 ms between passes, until the hooks have logged at least this many
// calls in total, not this many new ones.
void PollUntil(qbServer& server, size_t calls) {
    vhtest::WaitUntil([&] { return g_calls.size() >= calls; },
                      [&] {
                          server.Process();
                          usleep(10000);
                      });
}

TEST(DebuggerServer, ClientsGoToTheHooksAndTakeNoSlot) {
    // The installed seam is a local variable, so it has to be taken out again before the test
    // returns.
    NetworkSeam seam = NetworkSeam_System();
    seam.loopbackBinds = true;
    NetworkSeam_Install(&seam);
    g_calls.clear();
    Network_SetDebuggerHooks({[](qbSocket* c) { g_calls.push_back("connected " + std::to_string(c->debugger)); },
                              [](qbSocket* c, const uint8_t* bytes, int size) {
                                  // The reply size is logged before the hook fills the buffer with
                                  // 4 bytes. If the buffer were not emptied between packets, the
                                  // second entry would say "reply 4".
                                  g_calls.push_back("packet " + std::to_string(size) + " reply " + std::to_string(c->replyBuffer.size()));
                                  c->replyBuffer.assign(bytes, bytes + 4);
                              },
                              [](qbSocket*) { g_calls.push_back("disconnected"); }});
    {
        qbServer server(false);
        // Port 0 lets the system pick a free port; the client reads the chosen one from the
        // listener.
        ASSERT_EQ(server.Init(kSocketTcp, 0, 4, true), 0);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(server.listener->port));
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        EXPECT_EQ(PollAndRead(server, fd, kLoginGreetingSize), std::string(kLoginGreeting, kLoginGreetingSize));
        uint8_t answer[kLoginAnswerSize] = {};
        Packet_WriteU32(answer, kLoginAnswerWord1);
        Packet_WriteU32(answer + 4, kLoginAnswerWord2);
        Packet_WriteU32(answer + 8, kLoginAnswerSize);
        send(fd, answer, sizeof answer, 0);
        EXPECT_EQ(PollAndRead(server, fd, kLoginAckSize).size(), size_t(kLoginAckSize));
        // A packet of 44 bytes: magic, header size and total length, with the remaining bytes
        // zero.
        uint8_t packet[44] = {};
        Packet_WriteU32(packet, kDebugPacketMagic);
        Packet_WriteU32(packet + 4, kDebugPacketHeaderSize);
        Packet_WriteU32(packet + 8, sizeof packet);
        send(fd, packet, sizeof packet, 0);
        // Waits for the login call and the first packet before sending the second, so the two
        // packets are handled apart.
        PollUntil(server, 2);
        send(fd, packet, sizeof packet, 0);
        PollUntil(server, 3);
        // The client is counted by the server, yet no slot of the socket table is in use.
        for (int i = 0; i < kSocketSlots; ++i) EXPECT_FALSE(SocketTable_InUse(i)) << "slot " << i;
        EXPECT_EQ(server.clients, 1);
        close(fd);
        // The server notices the closed connection in a later Process; the fourth call is
        // "disconnected", and the client count drops to 0.
        PollUntil(server, 4);
        EXPECT_EQ(server.clients, 0);
    }
    // The reply buffer is rewound for every packet.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"connected 1", "packet 44 reply 0", "packet 44 reply 0", "disconnected"}));
    Network_SetDebuggerHooks({});
    NetworkSeam_Install(nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
