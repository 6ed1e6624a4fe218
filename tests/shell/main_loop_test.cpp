/*
 * Drives the main loop with hooks that write their names to a trace, then checks the order of
 * stages, what cuts a tick short, the frame pacing and how the loop ends. A test calls Run_Start
 * first and then Run_Tick for single frames, or MainLoop_Run for the loop itself. The hooks
 * capture nothing, so tests steer them through globals that SetUp resets. Hooks, running flag and
 * room change are program-wide state, which is why TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "runner/core/standins/error_context.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/standins/runner_state.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/game_options.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "tests/shell/console_capture.h"
#include "tests/shell/fake_clock.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using shelltest::FakeClock;

namespace {
std::vector<std::string> g_trace;
// Room the update hook asks for, or -1 for no change.
int32_t g_roomChangeInUpdate = -1;
// What the changeRoom hook returns; true tells the tick that the game is over.
bool g_gameEnds = false;
bool g_active = true;

void Note(const char* stage) { g_trace.emplace_back(stage); }

// Every stage hook records its name; the update may queue a room change. The process steps keep
// their defaults: the loop ticks with Run_Tick and drains the window's messages, as the executables'.
class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        g_roomChangeInUpdate = -1;
        g_gameEnds = false;
        g_active = true;
        Room_SetPendingChange(-1);
        Run_ResetHooks();
        MainLoopHooks& h = Run_Hooks();
        h.startGame = [] { Note("startGame"); };
        h.audioUpdate = [] { Note("audio"); };
        h.beginFrame = [] { Note("beginFrame"); };
        // The two names record which argument was passed, so the trace shows whether a frame was
        // presented.
        h.endFrame = [](bool present) { Note(present ? "present" : "endFrame"); };
        h.drawVirtualKeys = [] { Note("virtualKeys"); };
        h.changeRoom = [] {
            Note("changeRoom");
            // Clears the request once it is handled; left pending, it would cut short the
            // following ticks as well.
            Room_SetPendingChange(-1);
            return g_gameEnds;
        };
        h.applyRenderStates = [] { Note("renderStates"); };
        h.performQueuedLoad = [] { Note("queuedLoad"); };
        h.updateInput = [] { Note("input"); };
        h.update = [] {
            Note("update");
            if (g_roomChangeInUpdate != -1) Room_SetPendingChange(g_roomChangeInUpdate);
        };
        h.textureUpdate = [] { Note("textures"); };
        h.removeDeadInstances = [] { Note("removeDead"); };
        h.drawFrame = [] { Note("draw"); };
        h.processPendingInstances = [] { Note("pending"); };
        h.videoUpdate = [] { Note("video"); };
        h.gcStep = [] { Note("gc"); };
        h.debugTick = [] { Note("debugTick"); };
        h.windowActive = [] { return g_active; };
        Runner_SetGameRunning(false);
        GameClock::SetFPS(60);
        FakeClock::Step() = 50;
    }
    void TearDown() override {
        Run_ResetHooks();
        Runner_SetGameRunning(false);
        Room_SetPendingChange(-1);
        Core_State().options.game.freezeWhenInactive = false;
    }
    shelltest::FakeClock clock_;
};

// "pending" stands twice because instances are processed both before and after the video update.
// "changeRoom" is called even when no change is waiting.
const std::vector<std::string> kFullTick = {
    "audio", "beginFrame", "renderStates", "queuedLoad", "input", "update", "textures", "removeDead", "draw",
    "pending", "video", "pending", "gc", "virtualKeys", "present", "changeRoom", "debugTick"};
}  // namespace

TEST_F(MainLoopTest, ATickRunsTheStagesInOrderAndCountsTheFrame) {
    Run_Start();
    // Run_Start calls only the startGame hook; the other stages wait for the first tick.
    EXPECT_EQ(g_trace, std::vector<std::string>{"startGame"});
    g_trace.clear();
    const int32_t frames = Run_GetFrameCounter();
    const int64_t ticks = Run_GetTickCounter();
    Run_Tick();
    EXPECT_EQ(g_trace, kFullTick);
    EXPECT_EQ(Run_GetFrameCounter(), frames + 1);
    EXPECT_EQ(Run_GetTickCounter(), ticks + 1);
}

TEST_F(MainLoopTest, APendingRoomChangeStopsTheStepAndSkipsThePresent) {
    Run_Start();
    g_trace.clear();
    g_roomChangeInUpdate = 2;
    const int32_t frames = Run_GetFrameCounter();
    Run_Tick();
    const std::vector<std::string> expected = {"audio",       "beginFrame", "renderStates", "queuedLoad", "input",
                                               "update",      "virtualKeys", "endFrame",   "changeRoom", "debugTick"};
    EXPECT_EQ(g_trace, expected);
    // The stages from "textures" to "gc" were skipped, so the frame does not count. The frame is
    // still closed, without presenting, and the room change is handled in the same tick.
    EXPECT_EQ(Run_GetFrameCounter(), frames);
}

TEST_F(MainLoopTest, AnEndingGameStopsTheTickBeforeTheDebuggerService) {
    Run_Start();
    g_trace.clear();
    g_gameEnds = true;
    const int64_t ticks = Run_GetTickCounter();
    Run_Tick();
    EXPECT_EQ(g_trace.back(), "changeRoom");
    // The tick returned straight after changeRoom, before the debugger service and before the tick
    // was counted.
    EXPECT_EQ(Run_GetTickCounter(), ticks);
    // Once the running flag is clear a tick only waits.
    Runner_SetGameRunning(false);
    g_trace.clear();
    Run_Tick();
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(MainLoopTest, AFrozenInactiveGameRunsOnlyTheLoadAndTheInput) {
    // Both conditions are needed: the option is on and the window is inactive. The stages from
    // "update" to "gc" drop out, but the frame is still presented.
    Core_State().options.game.freezeWhenInactive = true;
    g_active = false;
    Run_Start();
    g_trace.clear();
    Run_Tick();
    const std::vector<std::string> expected = {"audio", "beginFrame", "renderStates", "queuedLoad", "input",
                                               "virtualKeys", "present", "changeRoom", "debugTick"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(MainLoopTest, TheFirstFrameDoesNotWaitAndItsStepSpansOnePeriod) {
    Run_SetTimingMethod(0);
    Run_Start();
    Run_Tick();
    EXPECT_EQ(Run_GetLastBudget(), 0);
    // One period at 60 frames per second is 1000000 / 60 = 16666.7 microseconds, rounded up here.
    // The upper bound leaves room for the time the clock moves during the tick.
    EXPECT_GE(Run_GetDeltaTime(), 16667);
    EXPECT_LT(Run_GetDeltaTime(), 16667 + 5000);
    Run_Tick();  // the second frame keeps the pace again
    EXPECT_GT(Run_GetLastBudget(), 16000);
    EXPECT_GE(Run_GetDeltaTime(), 16000);
    // TearDown does not restore the timing method, so the test does it itself.
    Run_SetTimingMethod(1);
}

TEST_F(MainLoopTest, TheWaitIsTheRestOfTheFrameAndNeverMoreWhenTheClockGoesBack) {
    Run_SetTimingMethod(0);
    Run_Start();
    Run_Tick();
    Run_Tick();
    EXPECT_GT(Run_GetLastBudget(), 16000);
    EXPECT_LE(Run_GetLastBudget(), 16666);
    // Taken at face value, this jump would make the elapsed time negative and the wait about five
    // seconds too long. The budget must stay between 0 and one period.
    shelltest::FakeClock::Now() -= 5000000;  // the clock jumps five seconds back
    Run_Tick();
    EXPECT_GE(Run_GetLastBudget(), 0);
    EXPECT_LE(Run_GetLastBudget(), 16666);
    GameClock::SetFPS(0);  // no speed: no wait at all
    Run_Tick();
    EXPECT_EQ(Run_GetLastBudget(), 0);
    // The reported speed is still 60 although the clock was set to 0.
    EXPECT_EQ(Run_GetSpeed(), 60);
    Run_SetTimingMethod(1);
}

TEST_F(MainLoopTest, TheDisplayResetCountdownResizesThenResetsOnce) {
    Run_Hooks().displayResizeRequest = [] { Note("resize"); };
    Run_Hooks().displayReset = [] { Note("reset"); };
    // From 3 the first two ticks resize and the third resets, bringing the count to 0. The fourth
    // tick shows that nothing is repeated.
    Runner_FrameTiming().displayResetCountdown = 3;
    Run_Start();
    for (int i = 0; i < 4; ++i) Run_Tick();
    std::vector<std::string> display;
    for (const std::string& stage : g_trace)
        if (stage == "resize" || stage == "reset") display.push_back(stage);
    EXPECT_EQ(display, (std::vector<std::string>{"resize", "resize", "reset"}));
    EXPECT_EQ(Runner_FrameTiming().displayResetCountdown, 0);
}

TEST_F(MainLoopTest, ClosingTheWindowPrintsTheEndLineAndEndsTheLoop) {
    // The offscreen driver gives a real SDL window on a machine without a display. It has to be
    // chosen before SDL's video part starts.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    WindowCreateInfo info;
    info.width = 320;
    info.height = 240;
    ASSERT_TRUE(Window_Create(info));
    // The run state outlives a test, so a stop or quit left by an earlier one would otherwise
    // carry over.
    Run_ResetRunState();
    Run_Start();
    shelltest::ConsoleCapture capture;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event must carry the id of the runner's own window, as SDL's events do. It is queued
    // before MainLoop_Run because that call does not return until the loop ends.
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Window_Handle()));
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    MainLoop_Run();  // returns once the close is handled
    EXPECT_TRUE(Run_QuitRequested());
    EXPECT_EQ(Run_GetRunState(), kRunStateStopped);
    EXPECT_TRUE(capture.Contains("###game_end###254\n"));
    Window_Destroy();
    Run_ResetRunState();
}

TEST_F(MainLoopTest, AGameThatEndsBeforeItsFirstRoomStopsTheLoopAfterOneFrame) {
    // Run_Start must set the running flag before it calls this hook. Set afterwards, it would undo
    // the end of the game and the loop would go on.
    Run_Hooks().startGame = [] {
        Note("startGame");
        Runner_SetGameRunning(false);  // as a game that ended before loading its first room leaves it
    };
    Run_ResetRunState();
    Run_Start();
    MainLoop_Run();
    EXPECT_EQ(g_trace, std::vector<std::string>{"startGame"});  // the frame only waited
    EXPECT_EQ(Run_GetRunState(), kRunStateStopped);
    // The loop stopped because the game was no longer running, which is kept apart from a quit
    // asked for through the window.
    EXPECT_FALSE(Run_QuitRequested());
    Run_ResetRunState();
}
}  // namespace VH_UNITY_ID
