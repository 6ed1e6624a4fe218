// The job manager's bookkeeping on the main-thread worker, which never starts a thread.
#include <gtest/gtest.h>

#include <vector>

#include "runner/core/base/job_manager.h"
#include "tests/shell/console_capture.h"

namespace VH_UNITY_ID {

namespace {
// Tags of the jobs that ran, in running order. A plain vector is enough: the jobs pushed here run
// inside UpdateMainThread, on the test's own thread.
std::vector<int> g_ran;

void Record(void* data) { g_ran.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data))); }

// The number travels in the data pointer itself, so nothing has to be kept alive until the job
// runs. Record casts it back, and the pointer is never dereferenced.
void* Tag(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

class MainThreadJobs : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran.clear();
        jobs.Init(4);
    }
    // With the defaults a job has token -1 and an empty wait list, so it holds nothing and waits
    // for nothing. The final true sends it to the main-thread worker, whatever workers Init made.
    int64_t Push(int tag, int32_t token = -1, std::vector<int32_t> waits = {}) {
        return jobs.Submit(&Record, 0, Tag(tag), token, waits.data(), static_cast<int32_t>(waits.size()), true);
    }
    JobManager jobs;
};
}  // namespace

TEST(JobManagerInit, WorkerCountIsHardwareThreadsLessTwoAtLeastOne) {
    // The count is the larger of 1 and hardware - 2, so 3 gives 1 and 16 gives 14. The cases 1 and
    // 2 guard the lower end, where an unsigned 1 - 2 would wrap to a huge number.
    const struct {
        uint32_t hardware;
        int workers;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {16, 14}};
    for (const auto& c : cases) {
        JobManager jobs;
        jobs.Init(c.hardware);
        EXPECT_EQ(jobs.GetWorkerCount(), c.workers) << c.hardware;
        EXPECT_EQ(jobs.GetMainThreadWorker()->GetIndex(), -1);
        // Init alone starts no thread; a worker has none until it is given a job.
        for (int i = 0; i < c.workers; ++i) EXPECT_EQ(jobs.GetWorker(i)->GetState(), kJobWorkerNoThread);
    }
    JobManager system;
    system.Init();
    // The real thread count differs between machines, so only the lower bound can be checked.
    EXPECT_GE(system.GetWorkerCount(), 1);
}

TEST_F(MainThreadJobs, RingGrowsBeforeTheEighthJobAndKeepsOrderAfterWrapping) {
    JobWorker* main = jobs.GetMainThreadWorker();
    for (int i = 0; i < 5; ++i) Push(i);
    jobs.UpdateMainThread(1000000);
    ASSERT_EQ(g_ran, (std::vector<int>{0, 1, 2, 3, 4}));
    g_ran.clear();
    // Head is now at slot 5: seven more jobs wrap round the end of the ring.
    for (int i = 10; i < 17; ++i) Push(i);
    // The seven jobs fill slots 5, 6, 7, 0, 1, 2 and 3. One slot is still free, so the ring has
    // not grown.
    EXPECT_EQ(main->GetCapacity(), 8);
    EXPECT_EQ(main->GetQueued(), 7);
    Push(17);  // 7 queued in 8 slots: doubles before storing
    EXPECT_EQ(main->GetCapacity(), 16);
    Push(18);
    // The high-water mark is the largest number queued at one time, 7 + 1 + 1 = 9, not the 14 jobs
    // submitted in all.
    EXPECT_EQ(main->GetHighWater(), 9);
    jobs.UpdateMainThread(1000000);
    // Growing has to unroll the ring from its head. A slot-by-slot copy would leave 13 to 16 in
    // front of 10 to 12 and break this order.
    EXPECT_EQ(g_ran, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(main->GetQueued(), 0);
}

TEST_F(MainThreadJobs, JobIdsIncreaseAndANullFunctionIsRefused) {
    const int64_t a = Push(1);
    const int64_t b = Push(2);
    EXPECT_GE(a, 0);
    EXPECT_GT(b, a);
    // Real ids start at 0 or above, so -1 cannot be mistaken for one.
    EXPECT_EQ(jobs.Submit(nullptr, 0, nullptr, -1, nullptr, 0, true), -1);
}

TEST_F(MainThreadJobs, JobWaitingForAHeldTokenIsSkippedForALaterOne) {
    const int32_t token = jobs.CreateTaskToken();
    Push(1, -1, {token});
    Push(2);
    const int64_t left = jobs.UpdateMainThread(2000);  // job 1 stays blocked until the budget runs out
    EXPECT_EQ(g_ran, std::vector<int>{2});
    EXPECT_EQ(left, 0);
    // The blocked job stays queued rather than being dropped, so the call after the release can
    // still run it.
    EXPECT_EQ(jobs.GetMainThreadWorker()->GetQueued(), 1);
    jobs.ReleaseTaskToken(token);
    EXPECT_FALSE(jobs.IsTokenHeld(token));
    jobs.UpdateMainThread(1000000);
    EXPECT_EQ(g_ran, (std::vector<int>{2, 1}));
}

TEST_F(MainThreadJobs, JobHoldsItsTokenUntilItHasRun) {
    const int32_t token = jobs.CreateTaskToken();
    Push(1, token);  // refcount 2
    // This takes the count from 2 to 1. The reference left is the job's own, given up once it has
    // run.
    jobs.ReleaseTaskToken(token);
    EXPECT_TRUE(jobs.IsTokenHeld(token));
    Push(2, -1, {token});
    jobs.UpdateMainThread(1000000);  // job 1 runs and releases; then job 2 may run
    EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(jobs.IsTokenHeld(token));
}

TEST_F(MainThreadJobs, TokenErrorsArePrintedAndTheJobIsStillQueued) {
    shelltest::ConsoleCapture capture;
    const int32_t token = jobs.CreateTaskToken();
    EXPECT_EQ(jobs.CreateTaskToken(), token + 1);
    jobs.ReleaseTaskToken(token);
    // The first release dropped the only reference and removed the token, so this one finds
    // nothing and is only reported.
    jobs.ReleaseTaskToken(token);
    EXPECT_TRUE(capture.Contains("JobManager::ReleaseTaskToken() - token " + std::to_string(token) +
                                 " doesn't exist\n"));
    jobs.AcquireTaskToken(9999);
    EXPECT_TRUE(capture.Contains("JobManager::AcquireTaskToken() - token 9999 doesn't exist\n"));
    EXPECT_GE(Push(5, 4242), 0);
    EXPECT_TRUE(capture.Contains("JobManager::AcquireTaskToken() - token 4242 doesn't exist\n"));
    jobs.UpdateMainThread(1000000);
    EXPECT_EQ(g_ran, std::vector<int>{5});
    // After a failed acquire the job must forget the token, or finishing it would try a release
    // and print a second error.
    EXPECT_FALSE(capture.Contains("ReleaseTaskToken() - token 4242"));  // it never held that token
}

TEST_F(MainThreadJobs, BudgetLeftIsReturned) {
    const int64_t left = jobs.UpdateMainThread(500000);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 500000);
    // An overdrawn budget comes back as 0, not as a negative remainder.
    EXPECT_EQ(jobs.UpdateMainThread(-5), 0);
}
}  // namespace VH_UNITY_ID
