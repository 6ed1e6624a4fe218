#pragma once
// Polls a condition for threaded tests: true as soon as it holds, false after the time-out (a hang).
#include <chrono>
#include <thread>

#include "tests/support/wait_until.h"

namespace shelltest {

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = vhtest::kWaitLimit) {
    return vhtest::WaitUntil(condition, [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); }, timeout);
}

}  // namespace shelltest
