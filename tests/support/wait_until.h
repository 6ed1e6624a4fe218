#pragma once
// Waiting in tests for what a thread, a socket, a decoder or a child process does: poll until the
// condition holds, bounded by wall-clock time that only a hang runs out, never by a count of tries
// or steps (a loaded machine stretches those).
#include <chrono>
#include <thread>

namespace vhtest {

inline constexpr std::chrono::seconds kWaitLimit{60};

// Calls `poll` (which may do a step of the work itself) until `done` holds or `limit` has passed;
// whether it holds.
template <typename Done, typename Poll>
bool WaitUntil(Done done, Poll poll, std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        poll();
    }
    return true;
}

// Sleeps a millisecond between looks.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = kWaitLimit) {
    return WaitUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, limit);
}

}  // namespace vhtest
