// The debugger link against debuggers that misbehave, each written from a thread of the test while
// the frame loop ticks: the third header word is not read (0 and 0x1000 there are still answered and
// swallow nothing), a debugger that stops reading has its replies queued and is dropped past the
// bound, and a 60 MB request is read without holding the frame.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/net/byte_inbox.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_budget.h"
#include "tests/debug/link/debugger_link_fixture.h"
#include "tests/shell/debugger_games.h"

namespace VH_UNITY_ID {

namespace {

using linktest::Reply;
using namespace debuggames;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class DebuggerPeers : public linktest::DebuggerLinkFixture {
protected:
    // Ticks until done() or a bound only a hang reaches.
    bool TickUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
        const int64_t until = NowMs() + timeoutMs;
        while (!done()) {
            if (NowMs() > until) return false;
            Run_Tick();
            ++ticks;
        }
        return true;
    }
    void TearDown() override {
        for (const AsyncEventRecord& e : AsyncEvent_Drain()) {
            DsMap_Destroy(e.map);
            if (e.buffer >= 0) Buffer_Destroy(e.buffer);
        }
        DebuggerLinkFixture::TearDown();
    }
    int64_t ticks = 0;
};

// Requests with 0 and with 0x1000 in the word the link does not read are answered, and the request
// after the one that seemed to promise 4 KiB more is answered too.
TEST_F(DebuggerPeers, TheThirdWordIsNotReadSoZeroAnd0x1000AreAnswered) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    for (const uint32_t third : {0u, 0x1000u}) {
        SCOPED_TRACE(third);
        ASSERT_TRUE(debugger.SendWithThirdWord(15, {}, third));
        const std::optional<Reply> reply = debugger.Receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->command, 15u);
    }
    const std::optional<Reply> after = debugger.Request(15);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->command, 15u);
}

// 20,000 hello requests from a debugger that reads nothing: the replies the socket does not take
// wait in the link, never more than its bound beyond one reply; past it the link drops the debugger,
// which then counts as gone, and the frame loop ticks on throughout.
TEST_F(DebuggerPeers, ADebuggerThatStopsReadingIsDroppedAndTheGameTicksOn) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    const std::optional<Reply> hello = debugger.Request(2);
    ASSERT_TRUE(hello);
    DebugLink().replyBound = size_t(256) << 10;
    std::atomic<int> sent{0};
    std::thread writer([&] {
        for (int i = 0; i < 20000 && debugger.SendWithThirdWord(2, {}, 16); ++i) ++sent;
    });
    size_t mostWaiting = 0;
    const bool dropped = TickUntil([&] {
        mostWaiting = std::max(mostWaiting, DebugLink().replies.size() - DebugLink().replySent);
        return console.Contains("Debugger link dropped: it does not read its replies\n");
    });
    EXPECT_TRUE(dropped);
    EXPECT_LE(mostWaiting, DebugLink().replyBound + hello->bytes.size());
    EXPECT_TRUE(TickUntil([] { return !Debug_IsConnected(); })) << "the dropped debugger has left";
    debugger.Close();
    writer.join();
    const int64_t before = ticks;
    for (int i = 0; i < 10; ++i) Run_Tick(), ++ticks;
    EXPECT_EQ(ticks, before + 10);
    EXPECT_TRUE(DebugLink().replies.empty());
}

// A 60 MB request arrives in many chunks: the first is read as the request (its payload cut short),
// the others are not requests; they are read as they come, never joined, the socket holds no more than
// a chunk, and a request sent after it is answered.
TEST_F(DebuggerPeers, ASixtyMegabyteRequestIsReadChunkByChunk) {
    Load(WithScripts({{"scr_two", kTwoLines}}));
    Attach();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<uint8_t> payload(size_t(60) << 20, 0);  // breakpoints: a count of 0, then nothing read
        debugger.SendWithThirdWord(9, payload, uint32_t(16 + payload.size()));
        done = true;
    });
    qbSocket* client = DebugLink().server->Clients().at(0);
    size_t mostHeld = 0;
    EXPECT_TRUE(TickUntil([&] {
        mostHeld = std::max(mostHeld, client->inbox.Size());
        return done && client->BytesAvailable() == 0;
    }));
    writer.join();
    EXPECT_EQ(mostHeld, 0u) << "no chunk waits for the rest of the request";
    EXPECT_LE(client->inbox.Capacity(), kInboxAllowance) << "the storage of the large reads went back";
    EXPECT_EQ(ReceiveBudget_Held(), 0u);
    const std::optional<Reply> after = debugger.Request(15);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->command, 15u);
}

}  // namespace
}  // namespace VH_UNITY_ID
