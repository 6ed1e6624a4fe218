#pragma once
// The frame loop on the main thread: each tick waits out the rest of the frame budget, runs one
// game step under the buffer lock, presents it and acts on a pending room change. The stages that
// belong to other subsystems (audio, input, the update's event passes, drawing, room changes, the
// collector) run through hooks, so start-up and later subsystems plug theirs in.
#include <cstdint>

struct MainLoopHooks {
    void (*startGame)() = nullptr;            // Run_StartGame (first Run_Start of a run)
    void (*audioUpdate)() = nullptr;
    void (*displayResizeRequest)() = nullptr; // while the display's reset countdown is above 1
    void (*displayReset)() = nullptr;         // when it reaches 1
    void (*beginFrame)() = nullptr;
    void (*endFrame)(bool present) = nullptr;
    void (*drawVirtualKeys)() = nullptr;
    bool (*changeRoom)() = nullptr;           // Run_ChangeRoom: true when the game ends
    void (*applyRenderStates)() = nullptr;
    void (*performQueuedLoad)() = nullptr;
    void (*updateInput)() = nullptr;
    void (*update)() = nullptr;               // Run_Update: the event passes
    void (*textureUpdate)() = nullptr;
    void (*removeDeadInstances)() = nullptr;
    void (*drawFrame)() = nullptr;
    void (*processPendingInstances)() = nullptr;
    void (*videoUpdate)() = nullptr;
    void (*gcStep)() = nullptr;
    void (*debugTick)() = nullptr;           // after the profiler's frame end, paused or not
    void (*afterRestart)() = nullptr;        // Run_ChangeRoom, once a restart has started the game
    bool (*drawEnabled)() = nullptr;          // draw_enable_drawevent; null: on
    bool (*windowActive)() = nullptr;         // the runner's window is the active one; null: focus
};
// The installed hooks; defaults call what exists (graphics frame, render states, texture loads,
// input stand-in, collector) and leave the rest empty.
MainLoopHooks& Run_Hooks();
void Run_ResetHooks();

void Run_Start();
void Run_Tick();
void Run_GameStep();
// The inner loop of a run: while the run state is 1, one tick, then drain the window's messages.
void MainLoop_Run();

// Pieces of the step for a step override.
void Run_StepBegin();
void Run_StepIO();
void Run_StepCallback(void* context);
void Run_StepDraw();
void Run_StepCollect();
bool Run_StepChangeRoom();
using RunStepOverride = void (*)(void* context);
void Run_SetStepOverride(RunStepOverride override);
void* Run_GetStepContext();
int64_t Run_GetConfirmedFrame();
void Run_SetConfirmedFrame(int64_t frame);
int64_t Run_GetRollbackFrame();
void Run_SetRollbackFrame(int64_t frame);
int32_t Run_GetRollbackMode();
void Run_SetRollbackMode(int32_t mode);
// While on, destroying a rollback-managed instance only marks it (flag 0x100000, with 0x400000 when
// its Destroy event is owed) stamped with the rollback frame; removing dead instances finishes it once
// the confirmed frame has passed the stamp, so a rolled-back frame can still bring it back.
void Run_SetDeferManagedDestroy(bool on);
bool Run_DefersManagedDestroy();

// Run state: the inner loop runs while it is 1; the quit message sets it to 0 and the
// quit-requested flag.
uint8_t Run_GetRunState();
void Run_SetRunState(uint8_t state);
bool Run_QuitRequested();
void Run_OnQuitMessage();
// A new run (restart): run state 1, no quit requested, frame counters 0.
void Run_ResetRunState();

// The running flag (set by Run_Start, cleared when the game ends).
bool Run_IsRunning();
void Run_SetRunning(bool running);
// While set, ticks do everything but the game step.
void Run_SetDebuggerPaused(bool paused);
bool Run_DebuggerPaused();
void Run_SetWaitingForDebugger(bool waiting);
bool Run_WaitingForDebugger();
// Frame limiting (on at start): while off, a tick does not wait.
void Run_SetFrameLimiting(bool on);
bool Run_GetFrameLimiting();
// A TimingMethod (runner/core/standins/runner_shell.h); other values leave it unchanged.
void Run_SetTimingMethod(int method);
int Run_GetTimingMethod();
// What the display reports: vsync switch, refresh rate and whether vsync timing works at all.
void Run_SetDisplayTiming(bool vsyncOn, float refreshRate, bool vsyncSupported);

// Measured and derived values of the loop.
int32_t Run_GetFps();               // whole frames counted in the last completed second
int64_t Run_GetDeltaTime();         // delta_time: microseconds between two game steps' starts
int32_t Run_GetFrameCounter();      // game steps that reached the draw phase
void Run_SetFrameCounter(int32_t frames);
int64_t Run_GetTickCounter();
int32_t Run_GetSpeed();             // the whole-number speed (60 without a fixed one)
int32_t Run_GetSwapInterval();
int64_t Run_GetLastBudget();        // the wait the last tick computed, after pacing (tests, overlay)

// Game_Prepare: the header's speed, frame counter 0, the cursor by the show-cursor option.
void Game_Prepare(double headerFps);
