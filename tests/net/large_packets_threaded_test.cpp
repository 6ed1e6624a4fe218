// Framed packets larger than many reads, written by peer threads over loopback while the socket pass
// runs: each comes out whole, a socket gives its storage back once the packet has gone, and clients
// sending at once hold no more together than the receive budget plus one packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/net/byte_inbox.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_budget.h"
#include "runner/net/socket_table.h"
#include "tests/net/loopback_peer.h"

namespace VH_UNITY_ID {

namespace {

using namespace netpeer;

class LargePackets : public SocketFixture {
protected:
    // n logged-in clients of a TCP server that is not raw.
    std::vector<std::unique_ptr<Peer>> Clients(int n) {
        const int32_t server = Network_CreateServer(kSocketTcp, 0, 8, false);
        const int port = SocketTable_GetServer(server)->listener->port;
        std::vector<std::unique_ptr<Peer>> peers;
        for (int i = 0; i < n; ++i) {
            peers.push_back(std::make_unique<Peer>(port));
            EXPECT_TRUE(LogIn(*peers.back(), Network_Update));
        }
        DrainEvents();
        return peers;
    }
    // Runs the socket pass until n data events came, each peer writing its bytes from a thread.
    std::vector<std::string> Deliver(std::vector<std::unique_ptr<Peer>>& peers, const std::vector<std::string>& bytes,
                                     size_t n, size_t* mostHeld) {
        std::vector<std::thread> writers;
        for (size_t i = 0; i < peers.size(); ++i) writers.emplace_back([&, i] { peers[i]->Send(bytes[i]); });
        std::vector<std::string> got;
        PumpUntil(
            [&] {
                for (Event& e : DrainEvents())
                    if (e.type == 3) got.push_back(std::move(e.bytes));
                return got.size() >= n;
            },
            [&] {
                Network_Update();
                *mostHeld = std::max(*mostHeld, ReceiveBudget_Held());
            },
            120000);
        for (std::thread& t : writers) t.join();
        return got;
    }
    void ExpectStorageGivenBack() {
        EXPECT_EQ(ReceiveBudget_Held(), 0u);
        for (int32_t i = 0; i < kSocketSlots; ++i) {
            qbSocket* s = SocketTable_Get(i);
            if (s && s->owner) {
                EXPECT_LE(s->inbox.Capacity(), kInboxAllowance);
            }
        }
    }

};

// One 60 MB packet and a short one behind it, as the peer writes them.
TEST_F(LargePackets, ASixtyMegabytePacketComesOutWholeAndItsStorageGoesBack) {
    std::vector<std::unique_ptr<Peer>> peers = Clients(1);
    std::string large(size_t(60) << 20, '\0');
    for (size_t i = 0; i < large.size(); i += 4093) large[i] = char(i / 4093);
    size_t mostHeld = 0;
    const std::vector<std::string> got = Deliver(peers, {FramedPacket(large) + FramedPacket("tail")}, 2, &mostHeld);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] == large);
    EXPECT_EQ(got[1], "tail");
    EXPECT_LE(mostHeld, 2 * large.size()) << "the inbox grows by doubling, never a copy per read";
    ExpectStorageGivenBack();
}

// Four clients send 6 MB each at once with a budget of 4 MB: the one holding most goes on, the
// others wait with their bytes in the system; all arrive.
TEST_F(LargePackets, ClientsSendingAtOnceHoldNoMoreThanTheBudgetAndOnePacket) {
    constexpr size_t kPacket = size_t(6) << 20;
    Network_Settings().maxHeldBytes = int64_t(4) << 20;
    std::vector<std::unique_ptr<Peer>> peers = Clients(4);
    std::vector<std::string> payloads, bytes;
    for (int i = 0; i < 4; ++i) {
        payloads.push_back(std::string(kPacket, char('A' + i)));
        bytes.push_back(FramedPacket(payloads.back()) + FramedPacket("tail"));
    }
    size_t mostHeld = 0;
    std::vector<std::string> got = Deliver(peers, bytes, 8, &mostHeld);
    ASSERT_EQ(got.size(), 8u);
    got.erase(std::remove(got.begin(), got.end(), "tail"), got.end());
    std::sort(got.begin(), got.end());
    EXPECT_TRUE(got == payloads);
    // The leader's storage may reach twice its packet (growth by doubling).
    EXPECT_LE(mostHeld, size_t(Network_Settings().maxHeldBytes) + 2 * kPacket);
    ExpectStorageGivenBack();
}

}  // namespace
}  // namespace VH_UNITY_ID
