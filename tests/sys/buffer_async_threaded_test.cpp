/*
 * Runs asynchronous buffer loads with a real worker thread and checks where and when their
 * completions arrive. Each test starts a load, then alternates between looking at the call counter
 * and pumping UpdateMainThread, which lets the completion run on the test's thread. Record stores
 * the outcome in a Seen that lives on the test's stack, so it has to outlast the request.
 */
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include "runner/core/base/job_manager.h"
#include "runner/core/files/loadsave.h"
#include "runner/sys/buffer_async.h"
#include "tests/shell/file_fixture.h"
#include "tests/support/one_worker.h"
#include "tests/sys/sys_test_util.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {
struct Seen {
    std::atomic<int> calls{0};
    int status = 0;
    std::thread::id thread;
};

void Record(BufferAsyncRequest* request, void* user) {
    auto* seen = static_cast<Seen*>(user);
    seen->status = request->status;
    seen->thread = std::this_thread::get_id();
    // Counted last, so a reader that sees a nonzero count also sees the status and thread written
    // before it.
    seen->calls.fetch_add(1);
}

class BufferAsyncOnWorkers : public vhtest::FileWorld {
protected:
    void SetUp() override {
        FileWorld::SetUp();
        worker_.emplace();
    }
    void TearDown() override {
        // The worker is stopped before the file fixture is torn down, the reverse of the order in
        // SetUp.
        worker_.reset();
        FileWorld::TearDown();
    }
    JobManager& Jobs() { return worker_->Jobs(); }
    std::optional<vhtest::OneWorker> worker_;
};
}  // namespace

TEST_F(BufferAsyncOnWorkers, LoadCompletesOnTheMainThreadAndHoldsTheBuffer) {
    ASSERT_TRUE(LoadSave_WriteSaveFile("in.bin", "worker", 6));
    systest::TableBuffer b(1, eBuffer_Grow);
    Seen seen;
    ASSERT_GE(Buffer_LoadAsync(b.index, "in.bin", 0, -1, &Record, &seen, nullptr), 0);
    EXPECT_EQ(b->m_RefCount, 1);  // held until the completion has run here
    vhtest::WaitUntil([&] { return seen.calls.load() != 0; },
                      [&] {
                          Jobs().UpdateMainThread(1000);
                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                      });
    // The wait's result is not looked at: after a time-out the count is still 0 and this stops the
    // test.
    ASSERT_EQ(seen.calls.load(), 1);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_GT(seen.status, 0);
    EXPECT_EQ(b->m_RefCount, 0);
    EXPECT_EQ(std::memcmp(b->m_pData, "worker", 6), 0);
}

TEST_F(BufferAsyncOnWorkers, DestroyWhileHeldDeletesAfterTheJob) {
    ASSERT_TRUE(LoadSave_WriteSaveFile("in.bin", "x", 1));
    int index = Buffer_Create(1, eBuffer_Grow, 1);
    Seen seen;
    ASSERT_GE(Buffer_LoadAsync(index, "in.bin", 0, -1, &Record, &seen, nullptr), 0);
    // The pending request still holds the buffer, so its index stops resolving at once while the
    // deletion waits for the job.
    Buffer_Destroy(index);
    EXPECT_EQ(Buffer_Lookup(index), nullptr);
    vhtest::WaitUntil([&] { return seen.calls.load() != 0; },
                      [&] {
                          Jobs().UpdateMainThread(1000);
                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                      });
    EXPECT_EQ(seen.calls.load(), 1);  // the address sanitizer checks the late delete
}
}  // namespace VH_UNITY_ID
