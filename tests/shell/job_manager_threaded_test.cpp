/*
 * Runs the job manager with real worker threads and checks delivery, token order, idle stop and
 * restart, exceptions and shutdown. Jobs report through atomics because they run on other threads,
 * and the tests poll for results with WaitFor. The fixture clears the shared counters before a
 * test, and each test then calls Init itself. Init(2) or Init(3) gives a single worker, which
 * makes the running order predictable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runner/core/base/job_manager.h"
#include "tests/shell/console_capture.h"
#include "tests/shell/wait_for.h"

namespace VH_UNITY_ID {

using shelltest::WaitFor;

namespace {
std::atomic<int> g_count{0};
// Ticket counter for Stamp, which stores the old value plus one. The first job therefore stores 1,
// and 0 still means "has not run".
std::atomic<int> g_order{0};

void Count(void*) { g_count.fetch_add(1); }

// Stores the order in which it ran into the int it points to.
void Stamp(void* data) { static_cast<std::atomic<int>*>(data)->store(g_order.fetch_add(1) + 1); }

void Throw(void*) { throw std::runtime_error("broken image"); }

class WorkerJobs : public ::testing::Test {
protected:
    void SetUp() override {
        g_count = 0;
        g_order = 0;
    }
    // As a fixture member the manager outlives the locals of a test body. A job that points at
    // such a local must have run before the body returns.
    JobManager jobs;
};
}  // namespace

TEST_F(WorkerJobs, EveryJobRunsOnceAcrossTheWorkers) {
    jobs.Init(6);
    ASSERT_EQ(jobs.GetWorkerCount(), 4);
    std::vector<std::thread> submitters;
    for (int t = 0; t < 4; ++t)
        submitters.emplace_back([&] {
            // Four threads submit 100 jobs each at the same time, so the queues are filled
            // concurrently and the total must come to 400.
            for (int i = 0; i < 100; ++i) EXPECT_GE(jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false), 0);
        });
    for (auto& t : submitters) t.join();
    EXPECT_TRUE(WaitFor([] { return g_count.load() == 400; }));
    int started = 0;
    for (int i = 0; i < jobs.GetWorkerCount(); ++i) started += jobs.GetWorker(i)->HasThreadObject();
    // How the jobs spread over the four workers depends on timing, so only one started thread is
    // required.
    EXPECT_GE(started, 1);
}

TEST_F(WorkerJobs, BlockedJobIsSkippedForALaterOneOnTheSameWorker) {
    jobs.Init(2);  // one worker
    const int32_t token = jobs.CreateTaskToken();
    std::atomic<int> blocked{0};
    std::atomic<int> later{0};
    jobs.Submit(&Stamp, 0, &blocked, -1, &token, 1, false);
    jobs.Submit(&Stamp, 0, &later, -1, nullptr, 0, false);
    ASSERT_TRUE(WaitFor([&] { return later.load() != 0; }));
    EXPECT_EQ(blocked.load(), 0);
    // The skipped job still counts as queued while its token is held.
    EXPECT_EQ(jobs.GetWorker(0)->GetQueued(), 1);
    jobs.ReleaseTaskToken(token);
    ASSERT_TRUE(WaitFor([&] { return blocked.load() != 0; }));
    // The stamps prove the order: the job submitted second ran first.
    EXPECT_EQ(later.load(), 1);
    EXPECT_EQ(blocked.load(), 2);
}

TEST_F(WorkerJobs, JobOnAWorkerReleasesItsTokenForWaitersOnTheMainThread) {
    jobs.Init(2);
    const int32_t token = jobs.CreateTaskToken();
    std::atomic<int> worker{0};
    std::atomic<int> main{0};
    jobs.Submit(&Stamp, 0, &worker, token, nullptr, 0, false);
    // The release comes after Submit has taken the job's reference. The other way round the count
    // would reach 0 and the token would be gone before the job could hold it. If the worker has
    // already finished, the main job simply has nothing to wait for, and the stamps come out the
    // same.
    jobs.ReleaseTaskToken(token);  // now only the job holds it
    jobs.Submit(&Stamp, 0, &main, -1, &token, 1, true);
    ASSERT_TRUE(WaitFor([&] {
        // Main-thread jobs run only inside this call, so the polling condition itself has to drive
        // them.
        jobs.UpdateMainThread(1000);
        return main.load() != 0;
    }));
    EXPECT_EQ(worker.load(), 1);
    EXPECT_EQ(main.load(), 2);
}

TEST_F(WorkerJobs, IdleWorkerStopsAndTheNextPushStartsANewThread) {
    jobs.Init(2);
    // Short timeouts make the idle worker give up its thread within the test.
    jobs.SetIdleTimeouts(2000, 1000);
    JobWorker* worker = jobs.GetWorker(0);
    jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);
    ASSERT_TRUE(WaitFor([] { return g_count.load() == 1; }));
    // Finished means the thread has ended but its object has not been joined yet; the next
    // main-thread update does that.
    ASSERT_TRUE(WaitFor([&] { return worker->GetState() == kJobWorkerFinished; }));
    jobs.UpdateMainThread(100);  // reaps the finished thread
    EXPECT_EQ(worker->GetState(), kJobWorkerNoThread);
    EXPECT_FALSE(worker->HasThreadObject());
    jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);
    ASSERT_TRUE(WaitFor([] { return g_count.load() == 2; }));

    // A push that finds the thread finished joins it and starts another.
    ASSERT_TRUE(WaitFor([&] { return worker->GetState() == kJobWorkerFinished; }));
    // UpdateMainThread is not called this time, so Submit itself has to deal with the finished
    // thread.
    jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);
    ASSERT_TRUE(WaitFor([] { return g_count.load() == 3; }));
    EXPECT_TRUE(worker->HasThreadObject());
}

TEST_F(WorkerJobs, PushesRacingTheIdleStopAreNeverLost) {
    jobs.Init(2);
    jobs.SetIdleTimeouts(0, 50);  // the worker stops as soon as it has been idle twice
    for (int i = 0; i < 300; ++i) {
        jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);
        // The uneven pauses and reaps let pushes meet the worker at different moments of its stop:
        // busy, idle, finished or already reaped. A job queued just as the thread gives up must
        // still be run.
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (i % 7 == 0) jobs.UpdateMainThread(0);
    }
    EXPECT_TRUE(WaitFor([] { return g_count.load() == 300; }));
}

TEST_F(WorkerJobs, IdleWorkerIsSignalledByANewJob) {
    jobs.Init(2);
    JobWorker* worker = jobs.GetWorker(0);
    jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);
    // Waiting for the idle state first means the second job finds a sleeping worker and needs the
    // signal.
    ASSERT_TRUE(WaitFor([&] { return worker->GetState() == kJobWorkerIdle; }));
    jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);  // wakes it well before the 10 s sleep ends
    // Half the sleep: a worker left asleep runs it out however loaded the machine.
    EXPECT_TRUE(WaitFor([] { return g_count.load() == 2; }, std::chrono::seconds(5)));
}

TEST_F(WorkerJobs, ExceptionInAJobIsPrintedAndTheWorkerGoesOn) {
    shelltest::ConsoleCapture capture;
    jobs.Init(2);
    jobs.Submit(&Throw, 0, nullptr, -1, nullptr, 0, false);
    // Runs on the same single worker after the throwing job, so its count proves the thread
    // survived. An exception that left the thread function would end the whole process.
    jobs.Submit(&Count, 0, nullptr, -1, nullptr, 0, false);
    ASSERT_TRUE(WaitFor([] { return g_count.load() == 1; }));
    EXPECT_TRUE(capture.Contains("broken image"));
    EXPECT_EQ(jobs.GetWorker(0)->GetCurrentJob(), -1);
}

TEST_F(WorkerJobs, ShutdownWithQueuedJobsIsClean) {
    jobs.Init(3);
    const int32_t token = jobs.CreateTaskToken();
    // The token is held throughout and every job waits for it, so none of the 20 may run, neither
    // before the shutdown nor during it.
    for (int i = 0; i < 20; ++i) jobs.Submit(&Count, 0, nullptr, -1, &token, 1, false);
    jobs.Shutdown();  // blocked jobs are dropped with the workers
    for (int i = 0; i < jobs.GetWorkerCount(); ++i) EXPECT_FALSE(jobs.GetWorker(i)->HasThreadObject());
    EXPECT_EQ(g_count.load(), 0);
}
}  // namespace VH_UNITY_ID
