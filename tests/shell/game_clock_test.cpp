/*
 * Tests the game clock, the wait budget of a frame, display pacing, the FPS counter and
 * Timing_Sleep without real waiting. Tests that need time to pass create a FakeClock, which takes
 * over the timing module's clock and sleeper, and move its microseconds by hand. The budget,
 * pacing and FPS tests hand their times in directly. GameClock keeps its state between calls to
 * its static functions, so each of its tests sets the speed before it checks anything.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/frame_timing.h"
#include "runner/shell/game_clock.h"
#include "tests/shell/fake_clock.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using shelltest::FakeClock;

TEST(GameClock, FixedSpeedAdvancesAWholeStepPerTickWhateverTheWallClock) {
    FakeClock clock;
    GameClock::SetFPS(60);
    for (int i = 1; i <= 3; ++i) {
        FakeClock::Now() += 7;  // the wall clock barely moves
        GameClock::Advance();
        // 1000000 / 60 is cut to 16666, so three ticks give 49998 although the wall clock moved by
        // 21.
        EXPECT_EQ(GameClock::GetLastDelta(), 16666);
        EXPECT_EQ(GameClock::GetAccumulated(), 16666 * i);
    }
    // A paused tick adds nothing, so the total stays at 49998. Reset then lifts the pause and
    // clears the total but keeps the speed.
    GameClock::SetPaused(true);
    GameClock::Advance();
    EXPECT_EQ(GameClock::GetAccumulated(), 16666 * 3);
    GameClock::Reset();
    EXPECT_FALSE(GameClock::IsPaused());
    EXPECT_EQ(GameClock::GetAccumulated(), 0);
    EXPECT_EQ(GameClock::GetFPS(), 60.0);
}

TEST(GameClock, WithoutSpeedItFollowsTheClockAndReportsTheMeasuredRate) {
    FakeClock clock;
    GameClock::SetFPS(0);
    EXPECT_EQ(GameClock::GetFPS(), 30.0);  // nothing measured yet
    GameClock::Advance();                  // from last tick 0: a huge first delta
    FakeClock::Now() += 20000;
    GameClock::Advance();
    EXPECT_EQ(GameClock::GetLastDelta(), 20000);
    // One frame took 20000 microseconds, and 1000000 / 20000 is 50.
    EXPECT_DOUBLE_EQ(GameClock::GetFPS(), 50.0);
    // A negative speed counts as no speed, and setting it drops the measured 50, so the rate is
    // back at the starting 30.
    GameClock::SetFPS(-5);
    EXPECT_EQ(GameClock::GetFPS(), 30.0);
}

TEST(GameClock, RoomSpeedRejectsValuesRoundingToZeroOrBelow) {
    Core_State().errors.headless = true;
    GameClock::SetFPS(60);
    // 0.4 is above zero but rounds to 0, so it is refused as well. The error flag is cleared on
    // each pass so that one error cannot stand in for the next, and the speed must stay at 60.
    for (double bad : {0.0, -3.0, 0.4}) {
        RValue v{};
        v.kind = KIND_NUMBER;
        v.real = bad;
        Core_State().errors.occurred = false;
        EXPECT_FALSE(GameClock_SetRoomSpeed(nullptr, 0, &v)) << bad;
        EXPECT_TRUE(Core_State().errors.occurred);
        EXPECT_STREQ(Error_LastText(), "Trying to set the room speed to a value <= 0.");
        EXPECT_EQ(GameClock::GetFPS(), 60.0);
    }
    RValue v{};
    v.kind = KIND_NUMBER;
    v.real = 30;
    EXPECT_TRUE(GameClock_SetRoomSpeed(nullptr, 0, &v));
    RValue out{};
    EXPECT_TRUE(GameClock_GetRoomSpeed(nullptr, 0, &out));
    EXPECT_EQ(out.real, 30.0);
}

// The budget is the frame length less the time already used: 16666 - 6666 leaves 10000, while
// 16666 - 20000 is negative and becomes 0. In the last case a start lying five seconds ahead would
// ask for more than five seconds, which the cap cuts to 1000000.
TEST(FrameTiming, BudgetIsTheRestOfTheFrameOrNothingWithoutASpeed) {
    const std::tuple<double, int, int64_t, int64_t> cases[] = {
        {60, 60, 0, 16666},        // a whole frame
        {60, 60, 6666, 10000},     // the rest of it
        {60, 60, 20000, 0},        // late: no wait, never negative
        {0, 60, 0, 0},             // no fixed speed: frames run back to back
        {-1, 60, 0, 0},
        {0.5, 1, -5000000, 1000000},  // capped at one second
    };
    for (const auto& [fps, speed, elapsed, expected] : cases)
        EXPECT_EQ(FrameTiming_Budget(fps, speed, elapsed), expected) << fps << " " << elapsed;
}

// The deciding value is refresh rate over speed. 60/30 is 2, so each frame lasts two blanks;
// 59.94/60 is not quite 1 but close enough to count as 1. Where the display cannot pace, the
// interval in these cases is 1.
TEST(FrameTiming, DisplayPacesSpeedsThatDivideTheRefreshRate) {
    struct Case {
        float hz;
        int speed;
        int interval;
        bool paces;
    };
    const Case cases[] = {
        {60, 60, 1, true},   // one vertical blank per frame
        {60, 30, 2, true},   // two
        {60, 45, 1, false},  // ratio 1.33: sleep instead
        {240, 30, 1, false}, // ratio 8: too many blanks
        {59.94f, 60, 1, true},
        {120, 60, 2, true},
    };
    for (const Case& c : cases) {
        const VsyncPacing p = FrameTiming_Vsync(c.hz, c.speed, true, true);
        EXPECT_EQ(p.swapInterval, c.interval) << c.hz << "/" << c.speed;
        EXPECT_EQ(p.displayPaces, c.paces) << c.hz << "/" << c.speed;
    }
    EXPECT_FALSE(FrameTiming_Vsync(60, 60, false, false).displayPaces);
    EXPECT_EQ(FrameTiming_Vsync(60, 60, false, false).swapInterval, 0);
}

// Frames at 5.0, 5.3 and 5.6 seconds are merely counted. The one just after 6.0 publishes them as
// 3, and the one at 6.5 falls into the same second and changes nothing.
TEST(FrameTiming, FpsChangesOnlyInANewWholeSecond) {
    FpsCounter c;
    c.Reset(5000000);
    for (int i = 0; i < 3; ++i) c.Frame(5000000 + i * 300000);
    EXPECT_EQ(c.fps, 0);
    c.Frame(6000001);  // the new second publishes the three frames before it
    EXPECT_EQ(c.fps, 3);
    c.Frame(6500000);
    EXPECT_EQ(c.fps, 3);
}

TEST(Timing, SleepIsCappedAtThreeSeconds) {
    FakeClock clock;
    Timing_Sleep(5000000);
    ASSERT_EQ(FakeClock::Sleeps().size(), 1u);
    EXPECT_EQ(FakeClock::Sleeps()[0], 3000000);
    // Pumping: the coarse wait leaves the margin (10 ms) to the pumped spin, which ends on time.
    FakeClock::Sleeps().clear();
    Timing_SetSleepMargin(10);
    // The pump moves the clock 1 ms per call. Without that the spin would never end, as the fake
    // clock's step is 0. Of the capped 3000000, the 10 ms margin leaves 2990000 for the single
    // sleep and about ten pumps for the rest.
    Timing_SetMessagePump([] { FakeClock::Now() += 1000; });
    const int64_t start = FakeClock::Now();
    Timing_Sleep(5000000, true);
    Timing_SetMessagePump(nullptr);
    ASSERT_EQ(FakeClock::Sleeps().size(), 1u);
    EXPECT_EQ(FakeClock::Sleeps()[0], 2990000);
    EXPECT_GE(FakeClock::Now() - start, 3000000);
    EXPECT_LT(FakeClock::Now() - start, 3002000);
}
}  // namespace VH_UNITY_ID
