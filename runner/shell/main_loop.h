#pragma once
// The frame loop on the main thread. Start-up and the process entry run the process steps of the
// hook table below; MainLoop_Run is the one loop the executables run: while the run state is
// running, one frame (Run_Tick: wait out the rest of the frame's time, run one game step under the
// buffer lock, present it, act on a pending room change), then the window's messages. The stages
// that belong to other subsystems (audio, input, the update's event passes, drawing, room changes,
// the collector) run through the same table, so start-up and the areas above plug theirs in.
#include <cstdint>

struct MainLoopHooks {
    // Process steps, in the order start-up and the entry run them. Until the shell's wiring
    // (Runner_InstallLoop) fills them in, null steps stand in: no window, no graphics device, no
    // input, no splash, and a first room that is never started (the loop then ends after one frame).
    void (*createWindow)(int width, int height) = nullptr;  // "Create Window"
    bool (*initGraphics)() = nullptr;                       // false ends start-up
    void (*ioInit)() = nullptr;               // input start-up, before the first frame
    void (*processMessages)() = nullptr;       // drains the window's messages; also after each frame
    void (*splash)() = nullptr;                // headless runs skip it
    void (*startFrame)() = nullptr;           // after the splash, before the debugger link
    void (*initRemoteInterface)() = nullptr;   // "Debug Init Remote Interface": the debugger link
    void (*runStart)() = nullptr;              // the first room (Run_Start); the run state is running
    void (*runTick)() = nullptr;               // one frame: Run_Tick
    void (*runEndGame)() = nullptr;            // Run_EndGame, once the loop has stopped
    void (*ioEnd)() = nullptr;                 // input shutdown at Runner_End
    void (*windowDestroy)() = nullptr;        // the last process step: the window goes

    // Frame stages, in the order a frame runs them.
    void (*startGame)() = nullptr;            // Run_StartGame (first Run_Start of a run)
    void (*audioUpdate)() = nullptr;          // under the buffer lock, even while the debugger pauses
    void (*displayResizeRequest)() = nullptr; // while the display's reset countdown is above 1
    void (*displayReset)() = nullptr;         // when it reaches 1
    void (*beginFrame)() = nullptr;           // the graphics frame opens before the game step
    // Closes it; present is false while a room change is pending or drawing is off, so a half
    // changed room never shows.
    void (*endFrame)(bool present) = nullptr;
    void (*drawVirtualKeys)() = nullptr;      // over the finished frame, before it closes
    bool (*changeRoom)() = nullptr;           // Run_ChangeRoom: true when the game ends
    void (*applyRenderStates)() = nullptr;    // the render states game code changed, sent to the device
    void (*performQueuedLoad)() = nullptr;    // a game_load asked for last step, done before input
    void (*updateInput)() = nullptr;          // keys, mouse and pads read for this step
    void (*update)() = nullptr;               // Run_Update: the event passes
    void (*textureUpdate)() = nullptr;        // textures loaded in the background made usable
    void (*removeDeadInstances)() = nullptr;  // before drawing, so destroyed instances never draw
    void (*drawFrame)() = nullptr;            // the room's draw events into the views
    // Instances made during drawing or video callbacks joined to the room; runs twice a step.
    void (*processPendingInstances)() = nullptr;
    void (*videoUpdate)() = nullptr;          // the playing video's next frame, drawn or not
    void (*gcStep)() = nullptr;               // the collector's share of the step, skipped on a room change
    void (*debugTick)() = nullptr;           // after the profiler's frame end, paused or not
    void (*afterRestart)() = nullptr;        // Run_ChangeRoom, once a restart has started the game
    bool (*drawEnabled)() = nullptr;          // draw_enable_drawevent; null: on
    bool (*windowActive)() = nullptr;         // the runner's window is the active one; null: focus
};
// The one hook table. Its defaults are the null process steps, Run_Tick, the window's message
// drain, what the stages can call in the areas below (graphics frame, render states, texture loads,
// input, collector) and what the areas above registered; the rest is empty.
MainLoopHooks& Run_Hooks();
// Back to the defaults: what was installed since (the shell's wiring, a test's hooks) goes.
void Run_ResetHooks();
// The table as it stands before anything is installed (the record's start value).
MainLoopHooks Run_DefaultHooks();
// An area above registers its hooks: install runs now and again after every Run_ResetHooks.
// Returns true so that it can run from a static initialiser.
using RunHookInstaller = void (*)(MainLoopHooks& hooks);
bool Run_RegisterHooks(RunHookInstaller install);

// The run state: the frame loop runs while it is kRunStateRunning. A run starts running; the quit
// message, game_end and the game's end stop it.
enum RunState : uint8_t { kRunStateStopped = 0, kRunStateRunning = 1 };

// The frame loop the executables run: MainLoop_RunOnce while the run state is running.
void MainLoop_Run();
// One pass of the loop: one frame (the runTick hook), the run stopped when the game has ended
// (the running flag is clear), then the window's messages (the processMessages hook).
void MainLoop_RunOnce();

// Once per run, at the end of start-up: the first Run_Start of a game starts it (Run_StartGame).
void Run_Start();
// One frame; the wall-clock time since the last one feeds the real-time time sources.
void Run_Tick();
void Run_GameStep();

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

RunState Run_GetRunState();
void Run_SetRunState(RunState state);
bool Run_QuitRequested();
// The quit message: the run stops, and the quit-requested flag is set.
void Run_OnQuitMessage();
// A new run (restart): running, no quit requested, frame counters 0.
void Run_ResetRunState();

// The running flag: a game has been started (by Run_Start) and has not ended. It is not the run
// state: the loop may run before a game starts and stops at once when one ends; the collector reads
// it (Runner_IsGameRunning) to know whether game code may still be called.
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
