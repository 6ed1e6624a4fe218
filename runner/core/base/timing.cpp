/*
 * Measures time from a base point in the shared core state and sleeps against it. The replaceable
 * clock, sleeper and pump are loaded from there at each use, so a replacement takes effect at the
 * next one.
 */
#include "runner/core/base/timing.h"

#include "runner/core/core_state.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {
TimingState& TimeSource() { return Core_State().timing; }
constexpr int64_t kMaxSleepUs = 3000000;

int64_t MonotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepPlain(int64_t us) {
    if (TimingSleeper sleeper = TimeSource().sleeper.load()) {
        sleeper(us);
        return;
    }
    timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
    // nanosleep writes the time left back into ts, so a wait broken by a signal goes on for the
    // rest only.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
}  // namespace

void Timing_Init() { TimeSource().base.store(MonotonicUs()); }

int64_t Timing_GetTime() {
    if (TimingClock clock = TimeSource().clock.load()) return clock();
    int64_t base = TimeSource().base.load();
    // A negative base means not yet set. If two threads race here, the loser finds the winner's
    // base in expected, so both count from the same point.
    if (base < 0) {
        int64_t expected = -1;
        const int64_t now = MonotonicUs();
        base = TimeSource().base.compare_exchange_strong(expected, now) ? now : expected;
    }
    return MonotonicUs() - base;
}

void Timing_Sleep(int64_t us, bool pumpMessages) {
    if (us <= 0) return;
    if (us > kMaxSleepUs) us = kMaxSleepUs;
    if (!pumpMessages) {
        SleepPlain(us);
        return;
    }
    const int64_t start = Timing_GetTime();
    const int64_t end = start + us;
    // With the margin at 10 ms, 16000 us sleeps 6 ms plainly and pumps for the rest; 5000 us gives
    // -5 and pumps throughout.
    const int64_t coarseMs = (us - static_cast<int64_t>(TimeSource().sleepMarginMs.load()) * 1000) / 1000;
    if (coarseMs > 0) SleepPlain(coarseMs * 1000);
    for (;;) {
        if (TimingMessagePump pump = TimeSource().pump.load()) pump();
        const int64_t now = Timing_GetTime();
        // A time before start, as after another Timing_Init, ends the wait too.
        if (now < start || now >= end) break;
    }
}

void Timing_SetMessagePump(TimingMessagePump pump) { TimeSource().pump.store(pump); }
void Timing_SetSleepMargin(int32_t ms) { TimeSource().sleepMarginMs.store(ms < 0 ? 0 : ms); }
int32_t Timing_GetSleepMargin() { return TimeSource().sleepMarginMs.load(); }
void Timing_SetClock(TimingClock clock) { TimeSource().clock.store(clock); }
void Timing_SetSleeper(TimingSleeper sleeper) { TimeSource().sleeper.store(sleeper); }
