/*
 * Runs each job to its end inside Submit until Jobs_Install swaps in another IJobs, and queues
 * error texts for a later take. The atomic pointer and the mutex let several threads use both.
 */
#include "runner/core/neighbours/jobs.h"

#include <atomic>
#include <utility>

#include "runner/core/mutex.h"

namespace {

class SynchronousJobs : public IJobs {
public:
    int64_t Submit(JobFunction fn, void* record, int) override {
        if (!fn) return -1;
        fn(record);  // no workers here: the caller's thread does the work
        // Ids count up from 1, apart from the -1 of a refused job.
        return m_next++;
    }

private:
    std::atomic<int64_t> m_next{1};
};

SynchronousJobs g_synchronous;
std::atomic<IJobs*> g_jobs{&g_synchronous};
Mutex g_errorLock("JobErrorMutex");
std::vector<std::string> g_errors;

}  // namespace

IJobs& Jobs() { return *g_jobs.load(); }

void Jobs_Install(IJobs* jobs) { g_jobs.store(jobs ? jobs : &g_synchronous); }

void Jobs_PostWorkerError(const char* text) {
    std::lock_guard<Mutex> hold(g_errorLock);
    g_errors.emplace_back(text ? text : "");
}

std::vector<std::string> Jobs_TakeWorkerErrors() {
    std::lock_guard<Mutex> hold(g_errorLock);
    // Swapping under the lock hands each text out once.
    return std::exchange(g_errors, {});
}
