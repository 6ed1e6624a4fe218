#pragma once
// The job manager: short jobs (decoding, texture groups, buffer, file and zip work) on a pool of
// worker threads that start on first use and stop after 10 s idle, plus one worker that the main
// thread services each frame within a time budget. Jobs may wait for task tokens: reference-counted
// ids that other work holds and releases.
//
// Lock order: the worker's thread slot lock, its thread's wait lock, the worker's "JobWorker" lock,
// then the "JobManager" lock.
#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "runner/core/memory_manager.h"
#include "runner/core/mutex.h"
#include "runner/core/base/thread.h"
#include "runner/core/core_state.h"

using JobFunction = void (*)(void* userData);

struct Job : ManagedAlloc {
    int64_t id;            // from a process-wide counter, so ids are unique across workers
    JobFunction function;  // run with userData
    uint64_t value;        // the submitter's word, kept with the job but not passed to function
    void* userData;        // passed to function; owned by the submitter
    int32_t releaseToken;  // -1: none
    int32_t* waitTokens;   // owned copy of the tokens the job waits for; null when none
    int32_t waitCount;     // entries of waitTokens
};

class JobManager;

enum JobWorkerState : int32_t {
    kJobWorkerNoThread = 0,
    kJobWorkerRunning = 1,
    kJobWorkerIdle = 2,
    kJobWorkerStopping = 3,
    kJobWorkerFinished = 4,
};

class JobWorker : public ManagedAlloc {
public:
    JobWorker(JobManager* manager, int index, bool threadWorker);
    ~JobWorker();
    JobWorker(const JobWorker&) = delete;
    JobWorker& operator=(const JobWorker&) = delete;

    int64_t PushJob(JobFunction function, uint64_t value, void* userData, int32_t token, const int32_t* waitTokens,
                    int32_t waitCount);
    // False only when every queued job waits for a held token.
    bool RunJob();
    void Update();
    static void ThreadMain(void* thread);

    // Joins and frees the thread of a finished worker (state 4), leaving state 0.
    void ReapFinishedThread();
    // Stops and joins the thread, if any (process end and tests).
    void StopThread();

    int32_t GetState() const { return m_state.load(); }
    int32_t GetQueued() const { return m_queued.load(); }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetHighWater() const { return m_highWater; }
    int64_t GetCurrentJob() const { return m_currentJob.load(); }
    int GetIndex() const { return m_index; }
    bool HasThreadObject();
    int64_t GetLastStartTime() const { return m_lastStartUs; }

private:
    void InsertLocked(Job* job);
    void StartThreadLocked();

    JobManager* m_manager;        // the owner, for tokens and the idle settings
    bool m_threadWorker;          // runs on its own thread; false for the main-thread worker
    CThread* m_thread = nullptr;  // null until the first push starts it, and after the reaper joined it
    // Keeps m_thread alive while a pusher or the reaper uses its wait lock.
    Mutex m_threadSlotLock;

    Job** m_ring = nullptr;            // queued jobs, a ring of m_capacity entries (owned)
    int32_t m_capacity = 8;            // ring entries; doubled when full
    int32_t m_head = 0;                // the oldest job's ring entry
    int32_t m_tail = 0;                // the ring entry the next push fills
    std::atomic<int32_t> m_queued{0};  // jobs in the ring; read by other threads for the least-loaded choice
    int32_t m_highWater = 0;           // the most jobs ever queued at once (statistics)

    int m_index;  // position among the manager's workers
    std::atomic<int32_t> m_state{kJobWorkerNoThread};  // JobWorkerState
    std::atomic<int64_t> m_currentJob{-1};  // id of the running job; -1 when none runs
    int64_t m_idleSince = 0;  // µs time the queue went empty; the thread stops past the idle limit
    int64_t m_lastStartUs = 0;  // µs the last thread start took
    Mutex m_lock{"JobWorker"};  // guards the ring
};

class JobManager : public ManagedAlloc {
public:
    JobManager() = default;
    ~JobManager();
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    // Workers = max(hardware threads - 2, 1); hardwareThreads 0 asks the system. Starts no thread.
    void Init(uint32_t hardwareThreads = 0);
    void Start() {}
    int64_t Submit(JobFunction function, uint64_t value, void* userData, int32_t token, const int32_t* waitTokens,
                   int32_t waitCount, bool onMainThread);
    int32_t CreateTaskToken();
    void AcquireTaskToken(int32_t token);
    void ReleaseTaskToken(int32_t token);
    bool IsTokenHeld(int32_t token);
    // Runs main-thread jobs until the budget (µs) is spent, reaps one finished worker thread (round
    // robin); returns the µs left of the budget.
    int64_t UpdateMainThread(int64_t budgetUs);
    // Stops every worker thread (process end).
    void Shutdown();

    int GetWorkerCount() const { return m_workerCount; }
    JobWorker* GetWorker(int index) const { return m_workers[index]; }
    JobWorker* GetMainThreadWorker() const { return m_mainWorker; }

    // Idle limit before a worker stops (default 9,999,999 µs) and its idle sleep (10,000,000 µs).
    void SetIdleTimeouts(int64_t idleLimitUs, int64_t idleWaitUs);
    int64_t GetIdleLimit() const { return m_idleLimitUs.load(); }
    int64_t GetIdleWait() const { return m_idleWaitUs.load(); }

    // Quiet form for PushJob, which raises only after queueing: false when the token is missing.
    bool AcquireToken(int32_t token);

private:

    JobWorker** m_workers = nullptr;    // the thread workers (owned)
    int m_workerCount = 0;              // entries of m_workers
    JobWorker* m_mainWorker = nullptr;  // serviced by the main thread each frame (owned)
    // Token -> refcount; it becomes the engine's int-keyed hash map once that exists.
    std::unordered_map<int32_t, int32_t> m_tokens;
    int32_t m_nextToken = 0;  // the token the next create hands out; wraps to 0 after INT32_MAX
    uint32_t m_reapCounter = 0;  // round-robin position of the next worker to reap
    std::atomic<int64_t> m_idleLimitUs{9999999};  // idle µs before a worker thread stops
    std::atomic<int64_t> m_idleWaitUs{10000000};  // µs an idle worker sleeps between checks
    Mutex m_lock{"JobManager"};  // guards m_tokens and m_nextToken
};

// The runner's job manager, created by start-up, is Core_State().jobManager.

// Submits to jobManager (on a worker, holding `token` while it runs; -1 for none). Before start-up
// has made the job manager there are no workers: the job runs here and now on the calling thread.
// The job id (0 for a job run here), or -1 when refused (no function).
int64_t Jobs_SubmitOrRun(JobFunction function, void* userData, int32_t token = -1);
