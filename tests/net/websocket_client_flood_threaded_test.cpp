// A WebSocket peer that fills the client's queue: the socket pass hands the game a bounded share of it
// each pass, in order, and the whole process grows by no more than the held-bytes bound and a
// stated margin however the game keeps up, measured from the process's own statistics.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gpu/gpu_heap.h"
#include "runner/net/net_settings.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_client.h"
#include "tests/net/websocket_client_peer.h"
#include "tests/support/console_capture.h"
#include "tests/support/fresh_process.h"
#include "tests/support/process_memory.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {

using namespace netpeer;

constexpr size_t kMiB = size_t(1) << 20;

std::string Filled(size_t n, char c) { return std::string(n, c); }

// 600 small messages and ten of 1 MiB, all waiting before the game's first pass: a pass takes at
// most 128 messages, and messages until 4 MiB; the rest come on the passes after, in order.
TEST_F(WebSocketClientPeer, ASocketPassHandsTheGameABoundedShareOfTheQueue) {
    std::string stream;
    std::vector<std::string> sent;
    for (int i = 0; i < 600; ++i) sent.push_back("m" + std::to_string(i));
    for (int i = 0; i < 10; ++i) sent.push_back(Filled(kMiB, char('A' + i)));
    for (const std::string& m : sent) stream += ServerFrame(2, m);
    Serve([&](int fd, const std::string& request) {
        SendAll(fd, Accepting(request) + stream);
        while (!stop_) usleep(1000);
    });
    const int32_t slot = Connect();
    qbSocket* socket = SocketTable_Get(slot);
    ASSERT_TRUE(PumpUntil([&] { return socket->wsClient && socket->wsClient->Waiting() == sent.size(); }, nullptr, 120000));
    std::vector<std::string> got;
    std::vector<size_t> perPass;
    PumpUntil(
        [&] { return got.size() >= sent.size(); },
        [&] {
            Network_Update();
            size_t n = 0;
            for (Event& e : DrainEvents()) {
                if (e.type != 3) continue;
                got.push_back(std::move(e.bytes));
                ++n;
            }
            if (n) perPass.push_back(n);
        });
    EXPECT_EQ(perPass, (std::vector<size_t>{128, 128, 128, 128, 88 + 4, 4, 2}));
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) ASSERT_TRUE(got[i] == sent[i]) << "message " << i;
}

// What the process may grow by under a flood of 1 MiB messages: the held-bytes bound (the queue, the
// message handed out and the one being read), a pass's share of buffers for the game (4 MiB and one
// message), and 8 MiB for the rest (read buffer, event maps, heap bookkeeping).
size_t FloodMarginBytes() { return size_t(Network_Settings().bytesPerPass) + kMiB + 8 * kMiB; }

class WebSocketClientFloodDeathTest : public WebSocketClientPeer {
protected:
    // Floods the client with 1 MiB messages; the game runs no pass until the client has given up
    // (takesEveryPass false), or runs its passes throughout, until the client is lost or 512
    // messages came. The growth of the peak resident size over the resident size before, in bytes.
    size_t FloodGrowth(bool takesEveryPass, size_t* delivered) {
        vhtest::ConsoleCapture console;
        const std::string frame = ServerFrame(2, Filled(kMiB, 'f'));
        Serve([&, frame](int fd, const std::string& request) {
            SendAll(fd, Accepting(request));
            Flood(fd, frame, stop_);
        });
        EXPECT_TRUE(vhtest::ResetPeakResident());
        const long before = vhtest::StatusKiB("VmRSS:");
        const int32_t slot = Connect();
        qbSocket* socket = SocketTable_Get(slot);
        const auto take = [&] {
            Network_Update();
            for (Event& e : DrainEvents()) *delivered += e.type == 3;
        };
        if (!takesEveryPass) {
            EXPECT_TRUE(PumpUntil([&] { return socket->wsClient && socket->wsClient->IsLost(); }, nullptr, 120000));
        }
        const std::string lost = "Socket(" + std::to_string(slot) + ") - Lost connection";
        EXPECT_TRUE(PumpUntil([&] { return console.Contains(lost) || (takesEveryPass && *delivered >= 512); }, take, 120000));
        const long peak = vhtest::StatusKiB("VmHWM:");
        EXPECT_TRUE(DestroyReturns(slot));
        stop_ = true;
        server_.join();
        return size_t(std::max(0L, peak - before)) * 1024;
    }
};

TEST_F(WebSocketClientFloodDeathTest, ResidentGrowthStaysWithinTheHeldBoundAndAMargin) {
    if (vhtest::kSanitized) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
    EXPECT_IN_FRESH_PROCESS({
        // The executables' heap settings: large blocks from the heap, freed memory kept there.
        GpuHeap_KeepLargeBlocks();
        const size_t bound = size_t(Network_Settings().maxHeldBytes) + FloodMarginBytes();
        for (const bool takesEveryPass : {true, false}) {
            SCOPED_TRACE(takesEveryPass ? "the game takes its share every pass" : "the game takes nothing until the client gives up");
            size_t delivered = 0;
            const size_t growth = FloodGrowth(takesEveryPass, &delivered);
            EXPECT_LE(growth, bound) << "bytes, " << delivered << " messages delivered";
            if (!takesEveryPass) {
                EXPECT_EQ(delivered, size_t(Network_Settings().maxHeldBytes) / kMiB);
            }
            server_ = {};
            stop_ = false;
        }
    });
}

}  // namespace
}  // namespace VH_UNITY_ID
