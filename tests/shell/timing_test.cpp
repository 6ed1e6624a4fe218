/*
 * Checks the microsecond clock and the two kinds of sleep, plain and message-pumping.
 */
#include <gtest/gtest.h>

#include "runner/core/base/timing.h"

namespace VH_UNITY_ID {

namespace {
int g_pumps = 0;
void CountPump() { ++g_pumps; }
}  // namespace

TEST(Timing, ClockIsMonotonicMicroseconds) {
    Timing_Init();
    const int64_t a = Timing_GetTime();
    Timing_Sleep(2000);
    const int64_t b = Timing_GetTime();
    EXPECT_GE(a, 0);
    // A sleep may last longer than asked but not shorter, so only the lower bound is tested.
    EXPECT_GE(b - a, 2000);
    Timing_Sleep(0);
    Timing_Sleep(-5);
    EXPECT_GE(Timing_GetTime(), b);
}

TEST(Timing, PumpingSleepPumpsUntilTheEnd) {
    Timing_SetMessagePump(&CountPump);
    Timing_SetSleepMargin(10);
    g_pumps = 0;
    const int64_t start = Timing_GetTime();
    Timing_Sleep(3000, true);  // shorter than the margin: all of it is pumped
    EXPECT_GE(Timing_GetTime() - start, 3000);
    EXPECT_GT(g_pumps, 0);
    Timing_SetMessagePump(nullptr);
    Timing_SetSleepMargin(-3);
    // A negative margin is raised to 0.
    EXPECT_EQ(Timing_GetSleepMargin(), 0);
    // Margin and pump outlive this test, so both are set again.
    Timing_SetSleepMargin(10);
}
}  // namespace VH_UNITY_ID
