// A job worker: its ring of queued jobs, running them, and its thread's life.
#include <cstring>
#include <exception>
#include <thread>

#include "runner/core/base/console.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/base/raise_error.h"
#include "runner/core/base/timing.h"
#include "runner/core/core_state.h"

namespace {
constexpr int64_t kBlockedPollUs = 250;

void FreeJob(Job* job) {
    VH_FREE(job->waitTokens);
    delete job;
}
}  // namespace

JobWorker::JobWorker(JobManager* manager, int index, bool threadWorker)
    : m_manager(manager), m_threadWorker(threadWorker), m_index(index) {
    m_ring = static_cast<Job**>(VH_ALLOC(sizeof(Job*) * static_cast<uint64_t>(m_capacity)));
}

JobWorker::~JobWorker() {
    StopThread();
    for (int32_t i = m_head; m_queued.load() > 0; i = (i + 1) % m_capacity) {
        FreeJob(m_ring[i]);
        m_queued.fetch_sub(1);
    }
    VH_FREE(m_ring);
}

bool JobWorker::HasThreadObject() {
    std::lock_guard<Mutex> slot(m_threadSlotLock);
    return m_thread != nullptr;
}

void JobWorker::InsertLocked(Job* job) {
    if (m_queued.load() >= m_capacity - 1) {
        const int32_t old = m_capacity;
        const int32_t grown = old ? old * 2 : 2;
        m_ring = static_cast<Job**>(VH_REALLOC(m_ring, sizeof(Job*) * static_cast<uint64_t>(grown)));
        // A wrapped ring moves its front part behind the old end so the order stays head..tail.
        if (m_tail < m_head) {
            std::memcpy(m_ring + old, m_ring, sizeof(Job*) * static_cast<size_t>(m_tail));
            m_tail += old;
        }
        m_capacity = grown;
    }
    m_ring[m_tail] = job;
    m_tail = (m_tail + 1) % m_capacity;
    const int32_t queued = m_queued.fetch_add(1) + 1;
    if (queued > m_highWater) m_highWater = queued;
}

// Called with the slot lock and the worker lock held.
void JobWorker::StartThreadLocked() {
    const int64_t start = Timing_GetTime();
    auto* thread = new CThread(true);
    // Set before the thread runs: it finds its own CThread through m_thread.
    m_thread = thread;
    if (thread->Start(&JobWorker::ThreadMain, this, "Job Worker Thread", 1)) {
        m_state.store(kJobWorkerRunning);
    } else {
        m_thread = nullptr;  // state stays 0: the next push tries again
        delete thread;
    }
    m_lastStartUs = Timing_GetTime() - start;
}

int64_t JobWorker::PushJob(JobFunction function, uint64_t value, void* userData, int32_t token,
                           const int32_t* waitTokens, int32_t waitCount) {
    if (!function) return -1;
    auto* job = new Job;
    const int64_t id = Core_State().jobCounter.fetch_add(1) + 1;  // kept: once queued, the job may run and be freed
    job->id = id;
    job->function = function;
    job->value = value;
    job->userData = userData;
    job->releaseToken = -1;
    bool tokenMissing = false;
    if (token >= 0) {
        tokenMissing = !m_manager->AcquireToken(token);
        // A job releases only a token it really acquired.
        if (!tokenMissing) job->releaseToken = token;
    }
    if (waitCount > 0 && waitTokens) {
        job->waitTokens = static_cast<int32_t*>(VH_ALLOC(sizeof(int32_t) * static_cast<uint64_t>(waitCount)));
        std::memcpy(job->waitTokens, waitTokens, sizeof(int32_t) * static_cast<size_t>(waitCount));
        job->waitCount = waitCount;
    }

    CThread* stale = nullptr;
    CThread* finished = nullptr;
    {
        std::lock_guard<Mutex> slot(m_threadSlotLock);
        CThread* locked = nullptr;
        if (m_threadWorker) {
            // A stopping thread is about to finish; wait for that so it can be replaced. Checked again
            // under its lock, since the worker only enters "stopping" while holding it.
            for (;;) {
                while (m_state.load() == kJobWorkerStopping) std::this_thread::yield();
                if (!m_thread) break;
                m_thread->Lock();
                if (m_state.load() != kJobWorkerStopping) {
                    locked = m_thread;
                    break;
                }
                m_thread->Unlock();
            }
        }
        m_lock.lock();
        InsertLocked(job);
        if (m_state.load() == kJobWorkerFinished) {
            m_thread->Join();
            finished = m_thread;
            m_thread = nullptr;
            m_state.store(kJobWorkerNoThread);
        }
        const int32_t state = m_state.load();
        if (state == kJobWorkerIdle) {
            if (m_thread) m_thread->Signal();  // the main-thread worker has none to wake
        } else if (state == kJobWorkerNoThread && m_threadWorker) {
            if (m_thread) {
                Console_PrintfDebug("Job worker thread %d being restarted incorrectly\n", m_index);
                stale = m_thread;
                m_thread = nullptr;
            }
            StartThreadLocked();
        }
        m_lock.unlock();
        if (locked) locked->Unlock();
    }
    delete finished;
    if (stale) {
        stale->RequestStop();
        stale->Join();
        delete stale;
    }
    if (tokenMissing) Shell_RaiseError("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
    return id;
}

bool JobWorker::RunJob() {
    if (m_queued.load() == 0) return true;
    Job* job = nullptr;
    {
        std::lock_guard<Mutex> guard(m_lock);
        int32_t slot = m_head;
        for (; slot != m_tail; slot = (slot + 1) % m_capacity) {
            Job* candidate = m_ring[slot];
            bool blocked = false;
            for (int32_t k = 0; k < candidate->waitCount && !blocked; ++k)
                blocked = m_manager->IsTokenHeld(candidate->waitTokens[k]);
            if (!blocked) {
                job = candidate;
                break;
            }
        }
        if (!job) return false;
        m_ring[slot] = m_ring[m_head];
        m_ring[m_head] = nullptr;
        m_head = (m_head + 1) % m_capacity;
        m_queued.fetch_sub(1);
    }

    m_currentJob.store(job->id);
    const int32_t token = job->releaseToken;
    struct Finish {
        JobWorker* worker;
        Job* job;
        ~Finish() {
            worker->m_currentJob.store(-1);
            FreeJob(job);
        }
    };
    {
        Finish finish{this, job};
        if (Thread_IsMainThread()) {
            job->function(job->userData);
        } else {
            // An exception must not leave a worker thread: that would end the process.
            try {
                job->function(job->userData);
            } catch (const std::exception& e) {
                Console_PrintfDebug("Job worker thread %d: job %lld failed: %s\n", m_index,
                                    static_cast<long long>(job->id), e.what());
            } catch (...) {
                Console_PrintfDebug("Job worker thread %d: job %lld failed\n", m_index, static_cast<long long>(job->id));
            }
        }
    }
    if (token >= 0) m_manager->ReleaseTaskToken(token);
    return true;
}

void JobWorker::Update() {
    if (m_queued.load() > 0) {
        m_state.store(kJobWorkerRunning);
        if (!RunJob() && m_threadWorker) Timing_Sleep(kBlockedPollUs);
        return;
    }
    // Only this worker's own thread gets here with a thread; it is m_thread until it has finished.
    CThread* thread = m_threadWorker ? m_thread : nullptr;
    if (thread) thread->Lock();
    bool sleep = false;
    bool stopping = false;
    {
        std::lock_guard<Mutex> guard(m_lock);
        if (m_queued.load() == 0) {
            const int64_t now = Timing_GetTime();
            if (m_state.load() != kJobWorkerIdle) {
                m_idleSince = now;
                m_state.store(kJobWorkerIdle);
            } else if (thread && now - m_idleSince > m_manager->GetIdleLimit()) {
                m_state.store(kJobWorkerStopping);
                stopping = true;
            }
            // Sleep only on an empty queue: a job pushed meanwhile has already sent its signal.
            sleep = thread && !stopping;
        }
    }
    if (stopping) {
        thread->RequestStop();
        thread->Unlock();
    } else if (sleep && !thread->StopRequested()) {
        thread->Wait(m_manager->GetIdleWait());  // releases the thread's lock
    } else if (thread) {
        thread->Unlock();
    }
}

void JobWorker::ThreadMain(void* argument) {
    auto* thread = static_cast<CThread*>(argument);
    auto* worker = static_cast<JobWorker*>(thread->GetUserData());
    while (!thread->StopRequested()) worker->Update();
    worker->m_state.store(kJobWorkerFinished);
}

void JobWorker::ReapFinishedThread() {
    CThread* finished = nullptr;
    {
        std::lock_guard<Mutex> slot(m_threadSlotLock);
        CThread* thread = m_thread;
        if (!thread) return;
        thread->Lock();
        {
            std::lock_guard<Mutex> guard(m_lock);
            if (m_state.load() == kJobWorkerFinished) {
                thread->Join();
                m_thread = nullptr;
                m_state.store(kJobWorkerNoThread);
                finished = thread;
            }
        }
        thread->Unlock();
    }
    delete finished;
}

void JobWorker::StopThread() {
    CThread* thread;
    {
        std::lock_guard<Mutex> slot(m_threadSlotLock);
        thread = m_thread;
        if (!thread) return;
        thread->RequestStop();
    }
    // Joined outside the slot lock: the last job may still push onto this worker.
    thread->Join();
    {
        std::lock_guard<Mutex> slot(m_threadSlotLock);
        m_thread = nullptr;
        m_state.store(kJobWorkerNoThread);
    }
    delete thread;
}
