#pragma once
// Shared runner block fixtures: a recording exit hook, a block inherited in-process (as a runner
// started by game_change sees it), and a reset to a fresh block of this process after each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runner/core/base/shared_runner_block.h"

namespace shelltest {

inline int& RecordedExit() {
    static int code = -1;
    return code;
}
inline void RecordExit(int code) { RecordedExit() = code; }

// The block this process made, inherited through the variable: its descriptor is duplicated
// (Init lets the old one go), published, and this process is marked as the runner allowed to start.
inline void InheritCurrentBlock() {
    const int copy = ::dup(SharedRunnerBlock_Handle());
    ASSERT_GE(copy, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%X", copy);
    ::setenv(kRunnerBlockVariable, text, 1);
    SharedRunnerBlock_SetNextRunner(static_cast<uint32_t>(::getpid()));
    SharedRunnerBlock_Init();
}

class RunnerBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordedExit() = -1;
        m_previous = SharedRunnerBlock_SetExitHook(RecordExit);
        SharedRunnerBlock_ClearHandle();
        SharedRunnerBlock_Init();
    }
    void TearDown() override {
        SharedRunnerBlock_SetExitHook(m_previous);
        SharedRunnerBlock_ClearHandle();
        SharedRunnerBlock_Init();
    }

private:
    ProcessExitHook m_previous = nullptr;
};

}  // namespace shelltest
