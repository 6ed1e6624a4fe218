/*
 * Puts threads to sleep on a word through the Linux futex call, private to this process; a waker
 * must change the word before WaitWord_WakeAll, or sleepers that re-check it go back to sleep.
 */
#include "runner/core/base/wait_word.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the kernel waits on the word itself");

void WaitWord_Wait(std::atomic<int>* word, int expected, int64_t timeoutUs) {
    timespec limit{};
    timespec* until = nullptr;
    // 1500000 us becomes 1 s and 500000000 ns; a null until means no limit.
    if (timeoutUs >= 0) {
        limit.tv_sec = time_t(timeoutUs / 1000000);
        limit.tv_nsec = long(timeoutUs % 1000000) * 1000;
        until = &limit;
    }
    // EAGAIN (the word changed), EINTR and ETIMEDOUT all just return: callers re-check the word.
    ::syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAIT_PRIVATE, expected, until, nullptr, 0);
}

void WaitWord_WakeAll(std::atomic<int>* word) {
    ::syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
