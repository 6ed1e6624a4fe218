#pragma once
// Runs a test body in a new copy of the test program, for checks that need the state of a fresh
// process (memory that only grows, globals before first use) whatever ran before them here. The
// "threadsafe" death-test style starts the program again with only this test; the body's failures
// are collected there and printed, so the parent shows them with the child's exit.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vhtest {

[[noreturn]] inline void RunAndExit(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        ++failed;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
    }
    std::fflush(stderr);
    std::exit(failed ? 1 : 0);
}

}  // namespace vhtest

// The test body as a block: EXPECT_IN_FRESH_PROCESS({ EXPECT_EQ(...); }); (variadic, so commas in
// the block need no extra parentheses). The suite name should end in "DeathTest".
#define EXPECT_IN_FRESH_PROCESS(...)                                                   \
    do {                                                                               \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                \
        EXPECT_EXIT(::vhtest::RunAndExit([&] __VA_ARGS__), ::testing::ExitedWithCode(0), ""); \
    } while (0)
