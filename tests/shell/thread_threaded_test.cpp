/*
 * Checks the thread wrapper: what a job receives, how waiting, signalling and stopping work
 * together, and where errors raised off the main thread go. The jobs record what they saw in a
 * Probe, which the test reads after Join. Wait must be called with the wait lock held and returns
 * with it released, whatever the nesting; a signal reaches only a thread that is already waiting.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

#include "runner/core/base/raise_error.h"
#include "runner/core/base/thread.h"
#include "tests/shell/console_capture.h"
#include "tests/shell/wait_for.h"

namespace VH_UNITY_ID {

using shelltest::WaitFor;

namespace {
// The starting values are ones the jobs do not produce: Wait answers 0 or 1, so -2 means no answer
// yet, and mainThread begins true so that a job has to clear it. The name is not atomic and may be
// read only after Join.
struct Probe {
    std::atomic<void*> argument{nullptr};
    std::atomic<int> result{-2};
    std::atomic<bool> mainThread{true};
    char name[32] = {};
    CThread* thread = nullptr;
    int nesting = 1;
    int64_t timeout = -1;
};

void Remember(void* argument) {
    // For a thread built with true the argument is the CThread itself, so the probe has to be
    // fetched through its user data.
    auto* probe = static_cast<Probe*>(static_cast<CThread*>(argument)->GetUserData());
    probe->argument = argument;
    pthread_getname_np(pthread_self(), probe->name, sizeof probe->name);
    probe->mainThread = Thread_IsMainThread();
}

void PlainArgument(void* argument) { static_cast<Probe*>(argument)->argument = argument; }

// Takes the wait lock `nesting` times, then waits.
void NestedWait(void* argument) {
    auto* probe = static_cast<Probe*>(argument);
    for (int i = 0; i < probe->nesting; ++i) probe->thread->Lock();
    probe->result = probe->thread->Wait(probe->timeout);
}

void StopLoop(void* argument) {
    auto* thread = static_cast<CThread*>(argument);
    while (!thread->StopRequested()) {
        thread->Lock();
        // The flag is tested again under the lock: a stop requested between the loop test and Lock
        // would wake nobody, and the endless Wait would then sleep through it. Only this branch
        // unlocks, because Wait releases the lock itself.
        if (thread->StopRequested())
            thread->Unlock();
        else
            thread->Wait(-1);
    }
}

void RaiseOffMain(void*) { Shell_RaiseError("job failed %d\n", 3); }
}  // namespace

TEST(Thread, PassesSelfOrUserDataAndNamesTheThread) {
    Probe probe;
    CThread self(true);
    ASSERT_TRUE(self.Start(&Remember, &probe, "Job Worker Thread", 1));
    self.Join();
    EXPECT_EQ(probe.argument.load(), &self);
    EXPECT_STREQ(probe.name, "Job Worker Thre");  // the system keeps 15 characters
    EXPECT_FALSE(probe.mainThread.load());
    EXPECT_FALSE(self.IsRunning());
    EXPECT_TRUE(Thread_IsMainThread());

    Probe plain;
    CThread data(false);
    ASSERT_TRUE(data.Start(&PlainArgument, &plain, "Plain", 0));
    data.Join();
    EXPECT_EQ(plain.argument.load(), &plain);
    EXPECT_GE(Thread_HardwareConcurrency(), 1u);
}

TEST(Thread, SignalWakesAWaitAndTheWaitReleasesANestedLock) {
    for (int nesting : {1, 3}) {
        Probe probe;
        CThread thread;
        probe.thread = &thread;
        probe.nesting = nesting;
        ASSERT_TRUE(thread.Start(&NestedWait, &probe, "Waiter", 2));
        // The signal must not be sent before the job sleeps, since it would be lost and the
        // endless wait would keep Join from returning.
        ASSERT_TRUE(WaitFor([&] { return thread.IsWaiting(); }));
        thread.Signal();  // takes the wait lock: possible only if the waiter holds it no more
        thread.Join();
        EXPECT_EQ(probe.result.load(), 0) << nesting;
        // The wait returned with the lock fully released.
        std::atomic<bool> locked{false};
        std::thread other([&] {
            // If one of the nested levels were still held, this would block and the join below
            // would not return.
            thread.Lock();
            locked = true;
            thread.Unlock();
        });
        other.join();
        EXPECT_TRUE(locked.load());
    }
}

TEST(Thread, WaitTimesOut) {
    Probe probe;
    CThread thread;
    probe.thread = &thread;
    probe.timeout = 1000;
    ASSERT_TRUE(thread.Start(&NestedWait, &probe, "Waiter", 1));
    thread.Join();
    // Nobody signals, so the wait ends with 1, where a signalled wait gives 0.
    EXPECT_EQ(probe.result.load(), 1);
    EXPECT_FALSE(thread.IsWaiting());
}

TEST(Thread, SignalWithoutAWaiterIsLostNotStored) {
    CThread thread;
    thread.Signal();
    thread.Lock();
    EXPECT_EQ(thread.Wait(500), 1);
}

TEST(Thread, RequestStopWakesASleepingLoop) {
    for (int round = 0; round < 20; ++round) {
        CThread thread(true);
        ASSERT_TRUE(thread.Start(&StopLoop, nullptr, "Stopper", 1));
        // Odd rounds let the loop fall asleep first; even rounds ask for the stop at once, perhaps
        // before the job has begun. Both orders must end the thread.
        if (round % 2) WaitFor([&] { return thread.IsWaiting(); });
        thread.RequestStop();
        thread.Join();
        EXPECT_TRUE(thread.StopRequested());
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST(Thread, ErrorsOffTheMainThreadArePrintedOnTheDebugConsole) {
    shelltest::ConsoleCapture capture;
    CThread thread;
    ASSERT_TRUE(thread.Start(&RaiseOffMain, nullptr, "Raiser", 1));
    // Joining first makes sure the job has finished before the captured text is searched.
    thread.Join();
    EXPECT_TRUE(capture.Contains("job failed 3\n"));
}
}  // namespace VH_UNITY_ID
