#pragma once
// A 32-bit word a thread sleeps on until another thread changes it and wakes it, with an optional
// time-out. Unlike std::atomic::wait it can time out, so a worker can look for work on its own
// clock instead of the producer paying a wake-up for every hand-over.
#include <atomic>
#include <cstdint>

// Sleeps while *word == expected, until woken or timeoutUs passes (negative: no time-out).
// Returns at once when the word already differs; spurious returns are possible.
void WaitWord_Wait(std::atomic<int>* word, int expected, int64_t timeoutUs);
// Wakes every thread sleeping on the word.
void WaitWord_WakeAll(std::atomic<int>* word);
