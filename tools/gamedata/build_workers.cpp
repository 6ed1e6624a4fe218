/*
 * Shares out item indices through one atomic counter that the calling thread and its helpers draw
 * from until it passes the item count. A worker count of 0 is resolved when it is read, and a
 * single worker runs a plain loop. A failure is kept under a lock and rethrown after the joins.
 */
#include "tools/gamedata/build_workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "runner/core/base/thread.h"

namespace {
std::atomic<unsigned> g_count{0};
}  // namespace

void BuildWorkers_SetCount(unsigned count) { g_count = count; }

unsigned BuildWorkers_Count() {
    const unsigned count = g_count;
    return count ? count : Thread_HardwareConcurrency();
}

void BuildWorkers_ForEach(size_t count, const std::function<void(size_t)>& each) {
    const size_t threads = std::min<size_t>(BuildWorkers_Count(), count);
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i) each(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::atomic<size_t> failedAt{count};
    std::exception_ptr failure;
    std::mutex lock;
    auto work = [&] {
        for (size_t i; (i = next++) < count;) {
            // Lower indices still run: if 5 has failed and 3 fails later, the exception of 3
            // replaces it.
            if (i > failedAt) continue;
            try {
                each(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                if (i < failedAt) failedAt = i, failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer workers do the same items
        }
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}
