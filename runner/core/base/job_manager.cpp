/*
 * Spreads jobs over a set of workers, keeps one more worker for jobs bound to the main thread, and
 * counts references to task tokens. Init must come before Submit and UpdateMainThread, which use
 * the workers it creates. Submit only picks a worker and hands it the job, and main-thread jobs
 * wait until UpdateMainThread drains their queue. m_lock guards the token map alone, not the
 * choice of a worker.
 */
#include "runner/core/base/job_manager.h"

#include <mutex>
#include <random>

#include "runner/core/base/raise_error.h"
#include "runner/core/base/timing.h"
#include "runner/core/core_state.h"

namespace {
constexpr int kMaxLooks = 8;

// Only spreads load; any generator serves.
uint32_t PickRandom(uint32_t count) {
    // One generator per thread, seeded from the thread's id, so submitting threads need no lock
    // here.
    thread_local std::minstd_rand rng(static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    return static_cast<uint32_t>(rng()) % count;
}
}  // namespace

JobManager::~JobManager() {
    // The threads must stop before the workers they belong to are deleted.
    Shutdown();
    for (int i = 0; i < m_workerCount; ++i) delete m_workers[i];
    VH_FREE(m_workers);
    delete m_mainWorker;
}

void JobManager::Init(uint32_t hardwareThreads) {
    if (hardwareThreads == 0) hardwareThreads = Thread_HardwareConcurrency();
    // Leaves two hardware threads free where it can: 8 give 6 workers, 4 give 2, and 3 or fewer
    // give 1.
    m_workerCount = hardwareThreads > 3 ? static_cast<int>(hardwareThreads) - 2 : 1;
    m_workers = static_cast<JobWorker**>(VH_ALLOC(sizeof(JobWorker*) * static_cast<uint64_t>(m_workerCount)));
    for (int i = 0; i < m_workerCount; ++i) m_workers[i] = new JobWorker(this, i, true);
    m_mainWorker = new JobWorker(this, -1, false);
    m_tokens.reserve(8);
}

int64_t JobManager::Submit(JobFunction function, uint64_t value, void* userData, int32_t token,
                           const int32_t* waitTokens, int32_t waitCount, bool onMainThread) {
    JobWorker* chosen = m_mainWorker;
    if (m_workerCount > 0 && !onMainThread) {
        const int looks = m_workerCount < kMaxLooks ? m_workerCount : kMaxLooks;
        chosen = nullptr;
        int32_t fewest = 0;
        for (int k = 0; k < looks; ++k) {
            // Up to 8 workers are each looked at once. Beyond that, 8 random looks bound the cost
            // of a submit, and the same worker may come up twice.
            const int index = m_workerCount <= kMaxLooks ? k : static_cast<int>(PickRandom(m_workerCount));
            JobWorker* worker = m_workers[index];
            const int32_t queued = worker->GetQueued();
            // An idle worker with an empty queue is taken at once. Otherwise the shortest queue
            // seen wins, the earlier look on a tie.
            if (queued == 0 && worker->GetState() == kJobWorkerIdle) {
                chosen = worker;
                break;
            }
            if (!chosen || queued < fewest) {
                chosen = worker;
                fewest = queued;
            }
        }
    }
    return chosen->PushJob(function, value, userData, token, waitTokens, waitCount);
}

int32_t JobManager::CreateTaskToken() {
    std::lock_guard<Mutex> guard(m_lock);
    const int32_t token = m_nextToken;
    m_nextToken = m_nextToken == INT32_MAX ? 0 : m_nextToken + 1;
    // The creator holds the first reference and gives it back with ReleaseTaskToken.
    m_tokens[token] = 1;
    return token;
}

bool JobManager::AcquireToken(int32_t token) {
    std::lock_guard<Mutex> guard(m_lock);
    auto it = m_tokens.find(token);
    if (it == m_tokens.end()) return false;
    ++it->second;
    return true;
}

void JobManager::AcquireTaskToken(int32_t token) {
    if (!AcquireToken(token)) Shell_RaiseError("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
}

void JobManager::ReleaseTaskToken(int32_t token) {
    std::unique_lock<Mutex> guard(m_lock);
    auto it = m_tokens.find(token);
    if (it == m_tokens.end()) {
        // Unlocks first so that the error is not raised with m_lock held.
        guard.unlock();
        Shell_RaiseError("JobManager::ReleaseTaskToken() - token %d doesn't exist\n", token);
        return;
    }
    const int32_t refcount = it->second;
    if (refcount == 1) {
        // Dropping the last reference erases the entry, and from then on IsTokenHeld answers
        // false.
        m_tokens.erase(it);
    } else if (refcount <= 0) {  // 0, or above 0x80000000 seen as unsigned
        guard.unlock();
        Shell_RaiseError(
            "JobManager::ReleaseTaskToken() - token %d has invalid refcount %d - have you missed an acquire?\n", token,
            refcount - 1);
    } else {
        it->second = refcount - 1;
    }
}

bool JobManager::IsTokenHeld(int32_t token) {
    std::lock_guard<Mutex> guard(m_lock);
    return m_tokens.find(token) != m_tokens.end();
}

int64_t JobManager::UpdateMainThread(int64_t budgetUs) {
    const int64_t deadline = Timing_GetTime() + budgetUs;
    // The deadline is tested after each update, so queued work gets at least one update even with
    // a budget of 0.
    while (m_mainWorker->GetQueued() > 0) {
        m_mainWorker->Update();
        if (Timing_GetTime() > deadline) break;
    }
    // Each call reaps at one worker in turn: with 6 workers, each has its turn every sixth call.
    if (m_workerCount > 0) m_workers[m_reapCounter++ % static_cast<uint32_t>(m_workerCount)]->ReapFinishedThread();
    const int64_t left = deadline - Timing_GetTime();
    return left > 0 ? left : 0;
}

void JobManager::Shutdown() {
    for (int i = 0; i < m_workerCount; ++i) m_workers[i]->StopThread();
}

void JobManager::SetIdleTimeouts(int64_t idleLimitUs, int64_t idleWaitUs) {
    m_idleLimitUs.store(idleLimitUs);
    m_idleWaitUs.store(idleWaitUs);
}

int64_t Jobs_SubmitOrRun(JobFunction function, void* userData, int32_t token) {
    if (!function) return -1;
    // Without a manager the function runs on the calling thread before this returns 0, and the
    // token is not used.
    if (Core_State().jobManager) return Core_State().jobManager->Submit(function, 0, userData, token, nullptr, 0, false);
    function(userData);
    return 0;
}
