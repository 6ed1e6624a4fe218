#pragma once
// A settable microsecond clock and a sleeper that advances it instead of waiting, installed into the
// timing module for the lifetime of the object.
#include <atomic>
#include <cstdint>
#include <vector>

#include "runner/core/base/timing.h"

namespace shelltest {

class FakeClock {
public:
    FakeClock() {
        Now() = 1000000000;
        Step() = 0;
        Sleeps().clear();
        Timing_SetClock(&Read);
        Timing_SetSleeper(&Sleep);
    }
    ~FakeClock() {
        Timing_SetClock(nullptr);
        Timing_SetSleeper(nullptr);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // Atomic: the collector's thread reads the clock too.
    static std::atomic<int64_t>& Now() {
        static std::atomic<int64_t> now{0};
        return now;
    }
    // Every read moves the clock on by this much (loops that spin on the clock end).
    static std::atomic<int64_t>& Step() {
        static std::atomic<int64_t> step{0};
        return step;
    }
    static std::vector<int64_t>& Sleeps() {
        static std::vector<int64_t> sleeps;
        return sleeps;
    }

private:
    static int64_t Read() {
        return Now().fetch_add(Step());
    }
    static void Sleep(int64_t us) {
        Sleeps().push_back(us);
        Now() += us;
    }
};

}  // namespace shelltest
