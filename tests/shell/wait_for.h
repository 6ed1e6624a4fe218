#pragma once
// Polls a condition for threaded tests: true as soon as it holds, false after the time-out.
#include <chrono>
#include <thread>

namespace shelltest {

template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace shelltest
