#pragma once
// The runner's microsecond clock (monotonic, from Timing_Init) and its sleep. The frame loop sleeps
// with message pumping; worker threads sleep without.
#include <cstdint>

void Timing_Init();
// Microseconds since Timing_Init (or since first use when it was not called).
int64_t Timing_GetTime();
// Sleeps us microseconds, at most 3 seconds; nothing for us <= 0. With pumpMessages the last part of
// the wait (the sleep margin) is spent pumping window messages so the wake-up is precise.
void Timing_Sleep(int64_t us, bool pumpMessages = false);

// The frame loop installs its message pump and sleep margin (milliseconds, default 10).
using TimingMessagePump = void (*)();
void Timing_SetMessagePump(TimingMessagePump pump);
void Timing_SetSleepMargin(int32_t ms);
int32_t Timing_GetSleepMargin();

// Tests replace the time base and the plain wait: the clock gives microseconds, the sleeper waits
// the given microseconds. Null restores the system's.
using TimingClock = int64_t (*)();
using TimingSleeper = void (*)(int64_t us);
void Timing_SetClock(TimingClock clock);
void Timing_SetSleeper(TimingSleeper sleeper);
