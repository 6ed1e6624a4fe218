/*
 * Drives the game tick by tick: MainLoop_Run repeats MainLoop_RunOnce, which calls the runTick
 * hook and then drains the window's messages. By default that hook is Run_Tick, whose TickBody
 * waits, then under the buffer lock updates audio, opens the graphics frame, runs Run_GameStep,
 * closes the frame and lets a room change happen. Stages are reached through the hook table in
 * Shell_State().loop, next to the clock marks, counters and flags shared here. Run_Start comes
 * before the first tick, because it sets the marks that the wait and delta time subtract from. A
 * game that has ended clears the running flag, and MainLoop_RunOnce turns that into a stopped run
 * state.
 */
#include "runner/shell/main_loop.h"

#include <iterator>
#include <mutex>

#include "runner/audio/audio_interface.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/mutex.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/standins/error_context.h"
#include "runner/input/input.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/standins/runner_state.h"
#include "runner/core/nursery.h"
#include "runner/core/object_pool.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/core/base/console.h"
#include "runner/shell/frame_timing.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/command_line.h"
#include "runner/shell/game_options.h"
#include "runner/shell/loaded_game.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/base/timing.h"
#include "runner/shell/time_sources/time_source.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/window_state.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {
FrameLoopState& Loop() { return Shell_State().loop; }

// An empty hook is skipped, so a stage nobody installed costs nothing. Args is deduced from the
// hook and from the arguments, so both must agree exactly: an int passed for a bool parameter does
// not compile. Hooks whose bool result matters are tested by hand instead.
template <typename... Args>
void Call(void (*hook)(Args...), Args... args) {
    if (hook) hook(args...);
}

// -1 stands for no change, so a request for room index 0 counts as pending.
bool PendingRoomChange() { return Room_PendingChange() != -1; }

void DefaultBeginFrame() { GR_D3D_BeginFrame(); }
void DefaultEndFrame(bool present) { GR_D3D_EndFrame(present); }
void DefaultApplyRenderStates() { GR_RenderStates().ApplyAll(); }
void DefaultTextureUpdate() { TextureLoadManager_Get().Update(); }
void DefaultGcStep() { GC_Step(-1); }
bool DefaultWindowActive() { return Window_HasFocus(); }

// The null process steps: what a runner without the shell's wiring does (each says so once).
void NullCreateWindow(int width, int height) {
    Console_PrintfDebug("No window in this runner yet (%d x %d requested)\n", width, height);
}
bool NullInitGraphics() { return true; }
void NullStep() {}
// No first room: the running flag stays clear, so the loop ends after its first frame.
void NullRunStart() { Loop().run.runState = kRunStateRunning; }
// Of the game end only the audio part exists without the wiring: every voice stops at once.
void NullRunEndGame() { Audio_EndGame(); }

// The countdown has run out: the display takes the requested window size and fullscreen state.
void DefaultDisplayReset() {
    WindowState& w = Window_State();
    // Both sides must be positive for a requested size to count; otherwise the fullscreen case
    // below is tried, and failing that the display keeps the pending size it had.
    if (w.resize.pending && w.resize.width > 0 && w.resize.height > 0) {
        GR_D3D_Display().pendingWidth = w.resize.width;
        GR_D3D_Display().pendingHeight = w.resize.height;
    } else if (w.appliedFullscreen && !w.fullscreen && w.windowedWidth > 0 && w.windowedHeight > 0) {
        // Leaving fullscreen with no size asked for: the window takes back its last windowed size,
        // not the monitor's, which it may never have had (no window manager to grant it).
        GR_D3D_Display().pendingWidth = w.windowedWidth;
        GR_D3D_Display().pendingHeight = w.windowedHeight;
    }
    // The pending size has to be in place before the reset. Without a device the sizes and flags
    // are still recorded.
    if (GR_D3D_Display().device) GR_D3D_ResetDisplay();
    // Updated only after the comparison above, which needs the old value to recognise that
    // fullscreen is being left.
    w.appliedFullscreen = w.fullscreen;
    Window_ClearResizeRequest();
}

// Fields not set here stay null and their stages are skipped, or take their null meaning as
// drawEnabled and changeRoom do.
constexpr MainLoopHooks DefaultHooks() {
    MainLoopHooks h;
    h.createWindow = NullCreateWindow;
    h.initGraphics = NullInitGraphics;
    h.ioInit = NullStep;
    h.processMessages = Window_ProcessMessages;
    h.splash = NullStep;
    h.startFrame = NullStep;
    h.initRemoteInterface = NullStep;
    h.runStart = NullRunStart;
    h.runTick = Run_Tick;
    h.runEndGame = NullRunEndGame;
    h.ioEnd = NullStep;
    h.windowDestroy = NullStep;
    h.audioUpdate = Audio_Update;
    h.beginFrame = DefaultBeginFrame;
    h.endFrame = DefaultEndFrame;
    h.applyRenderStates = DefaultApplyRenderStates;
    h.updateInput = IO_Update;
    h.textureUpdate = DefaultTextureUpdate;
    h.gcStep = DefaultGcStep;
    h.windowActive = DefaultWindowActive;
    h.displayReset = DefaultDisplayReset;
    return h;
}

bool DrawingEnabled() { return !Loop().hooks.drawEnabled || Loop().hooks.drawEnabled(); }

// The frame's wait: pacing by the display, main-thread jobs, pool trimming, then the sleep.
void Wait(int64_t budget) {
    LoopState& s = Loop().run;
    if (s.timingMethod == kTimingVblank && s.vsyncSupported) {
        // Recomputed on each wait, so a changed speed or vsync setting takes effect on the next
        // tick. When the display does the pacing the budget becomes 0, as sleeping too would wait
        // twice for one frame.
        const VsyncPacing p = FrameTiming_Vsync(s.refreshRate, s.speed, GameClock::HasFixedSpeed(), s.vsyncOn);
        s.swapInterval = p.swapInterval;
        if (p.displayPaces) budget = 0;
    }
    ProfileScope mark(kProfileGroupEngine, kMarkRoomSpeedSync);
    // Each stage's return value is the budget for the next: if 10000 goes in and the jobs return
    // 4000, trimming gets 4000 and the sleep gets what trimming returns. Jobs are offered a turn
    // even with a budget of 0, while trimming is not.
    if (Core_State().jobManager) budget = Core_State().jobManager->UpdateMainThread(budget);
    if (budget != 0) budget = ObjectPool_TrimFor(budget);
    s.lastBudget = budget;
    Timing_Sleep(budget, true);
}

// Called after the wait so that the swap interval is the one just computed. When the wait took no
// vsync path, the previous interval is published again.
void PublishTiming() {
    FrameTimingSettings& t = Runner_FrameTiming();
    t.timingMethod = Loop().run.timingMethod;
    t.frameRate = Loop().run.speed;
    t.vblanksPerFrame = Loop().run.swapInterval;
}

// With a countdown of 3, two ticks call displayResizeRequest (3 to 2, 2 to 1) and the third calls
// displayReset and leaves 0. At 0 or below nothing happens.
void DisplayResetStep() {
    int& countdown = Runner_FrameTiming().displayResetCountdown;
    if (countdown > 1) {
        Call(Loop().hooks.displayResizeRequest);
        --countdown;
    } else if (countdown == 1) {
        Call(Loop().hooks.displayReset);
        countdown = 0;
    }
}

// The profiler's frame and game step, closed also when the tick returns early or an error unwinds it.
struct ProfiledFrame {
    ProfiledFrame() { Profiler::BeginFrame(); }
    ~ProfiledFrame() { Profiler::EndFrame(); }
    // A copy's destructor would run EndFrame a second time for one BeginFrame.
    ProfiledFrame(const ProfiledFrame&) = delete;
    ProfiledFrame& operator=(const ProfiledFrame&) = delete;
};
struct ProfiledStep {
    ProfiledStep() { Profiler::BeginStep(); }
    ~ProfiledStep() { Profiler::EndStep(); }
    ProfiledStep(const ProfiledStep&) = delete;
    ProfiledStep& operator=(const ProfiledStep&) = delete;
};

// True when the frame ran to its end (the game neither stopped nor ended in it).
bool TickBody() {
    LoopState& s = Loop().run;
    Nursery_Reset();
    ProfiledFrame profiled;
    const int64_t now = Timing_GetTime();
    TimeSource_AddRealTime(now - s.previousTick);
    s.previousTick = now;
    // A frame start later than now would make the elapsed time negative and the wait too long;
    // moving it to now makes elapsed 0.
    if (now < s.frameStart) s.frameStart = now;
    GameClock::Advance();
    // The fraction is cut off, so 59.94 becomes 59 here, while the budget below is given the uncut
    // rate, or 0 when there is no fixed speed.
    s.speed = GameClock::HasFixedSpeed() ? static_cast<int32_t>(GameClock::GetFPS()) : 60;
    int64_t elapsed = s.previousTick - s.frameStart;
    // The profiler's own time is not the game's: it does not shorten the next wait.
    if (Core_State().profiler.active) elapsed -= Profiler::LastFrameOverhead();
    int64_t budget = FrameTiming_Budget(GameClock::HasFixedSpeed() ? GameClock::GetFPS() : 0, s.speed, elapsed);
    if (s.frameLimiting && s.timingMethod != kTimingSystem)
        Wait(budget);
    else
        s.lastBudget = 0;
    PublishTiming();
    // Tested after the wait, so a game that ended meanwhile gets no further step. Returning false
    // also keeps Run_Tick from calling debugTick.
    if (!Run_IsRunning()) return false;
    // Read again because the wait has passed since now was taken. The next tick's elapsed time
    // then covers this tick's work but not its wait: 5000 microseconds of work gives an elapsed
    // time of about 5000.
    const int64_t start = Timing_GetTime();
    s.frameStart = start;
    s.fps.Frame(start);

    // Held until TickBody returns, so other threads needing this mutex wait for the whole step,
    // presenting and room change. It is released before the profiler's frame closes and before
    // debugTick runs.
    std::lock_guard<Mutex> lock(Core_State().bufferMutex);
    Call(Loop().hooks.audioUpdate);
    if (!s.debuggerPaused) {
        DisplayResetStep();
        Call(Loop().hooks.beginFrame);
        {
            ProfiledStep step;
            Run_GameStep();
        }
        Call(Loop().hooks.drawVirtualKeys);
        // Asked after the step, since game code may have switched drawing during it.
        const bool drawing = DrawingEnabled();
        Call(Loop().hooks.endFrame, Room_PendingChange() < 0 && drawing);
        // The room changes only once the graphics frame is closed. A true result means the game
        // has ended, so the tick is not counted.
        if (Run_StepChangeRoom()) return false;
    }
    ++s.tickCounter;
    return true;
}
}  // namespace

MainLoopHooks Run_DefaultHooks() { return DefaultHooks(); }
MainLoopHooks& Run_Hooks() { return Loop().hooks; }
// Installers run in the order they registered, on top of fresh defaults, so the later one wins
// where two set the same hook.
void Run_ResetHooks() {
    Loop().hooks = DefaultHooks();
    for (int i = 0; i < Loop().installerCount; ++i) Loop().installers[i](Loop().hooks);
}
// When the list is full nothing is stored or installed and the result is false. Registering the
// same installer twice takes two places.
bool Run_RegisterHooks(RunHookInstaller install) {
    if (Loop().installerCount == int(std::size(Loop().installers))) {
        Console_Printf("Too many areas register frame-loop hooks\n");
        return false;
    }
    Loop().installers[Loop().installerCount++] = install;
    install(Loop().hooks);
    return true;
}

// The running flag is set before startGame, so code run by that hook already sees a running game.
// Called again while the flag is set, this only restarts the timing and the debugger and profiler
// set-up.
void Run_Start() {
    LoopState& s = Loop().run;
    if (!Run_IsRunning()) {
        Run_SetRunning(true);
        Call(Loop().hooks.startGame);
    }
    s.debuggerPaused = false;
    const int64_t now = Timing_GetTime();
    // The first frame is drawn and shown at once (nothing was shown before it to keep a pace
    // with), and its step's delta_time is one step's period, as if that wait had run.
    const int32_t speed = GameClock::HasFixedSpeed() ? static_cast<int32_t>(GameClock::GetFPS()) : 0;
    // Rounded up so that a full period has passed: at speed 60, 1000059 / 60 gives 16667 rather
    // than 16666. With the frame start that far back, the first tick finds its time used up.
    // Without a fixed speed the period is 0.
    const int64_t period = speed > 0 ? (1000000 + speed - 1) / speed : 0;
    s.frameStart = now - period;
    s.previousTick = now;
    s.fps.Reset(now);
    Timing_SetMessagePump(Window_ProcessMessages);
    Window_ProcessMessages();
    Console_Printf("**********************************.\n");
    Console_Printf("Entering main loop.\n");
    Console_Printf("**********************************.\n");
    // The clock is read anew so that the message drain and console output above do not count
    // towards the first delta time.
    s.lastStep = Timing_GetTime() - period;
    // The profiler is prepared only for debug builds of the game (the header's quiet flag clear).
    if (const auto& header = Runner_LoadedGame().scan.header; header && !header->debugDisabled) {
        const RunnerCommandLine& c = Runner_CommandLine();
        Profiler::Init(c.profileDumpFile.empty() ? nullptr : c.profileDumpFile.c_str(), c.profileDumpValue,
                       Runner_GameFilePath().c_str());
    }
    // Has to follow the clearing of debuggerPaused above. Ticks then keep audio and debugTick
    // going, but run no game step until the pause is lifted.
    if (s.waitingForDebugger) {
        s.debuggerPaused = true;
        Console_Printf("...Waiting for debugger to connect...\n");
    }
}

// Unwinding releases the buffer lock and closes the profiler's scopes before the handler runs.
// Exceptions of other types pass on to the caller.
void Run_Tick() {
    try {
        // The debugger's service comes after the profiler's frame has ended.
        if (TickBody()) Call(Loop().hooks.debugTick);
    } catch (const QBVHLException& e) {
        Exception_HandleUncaught(e);
    }
}

// The difference runs from step start to step start, so it includes the wait. It is also taken on
// steps frozen for an inactive window, which keeps the first step after a freeze from seeing the
// whole gap.
void Run_StepBegin() {
    const int64_t now = Timing_GetTime();
    Loop().run.deltaTime = now - Loop().run.lastStep;
    Loop().run.lastStep = now;
    Call(Loop().hooks.applyRenderStates);
}

void Run_StepIO() { Call(Loop().hooks.updateInput); }

// The context is ignored; the parameter lets a step override pass on the pointer it was given.
void Run_StepCallback(void*) { Call(Loop().hooks.update); }

// A pending room change leaves before anything is drawn or counted. With drawing off, textures,
// dead instances and video are still handled, pending instances are joined once instead of twice,
// and the frame counter still advances.
void Run_StepDraw() {
    if (PendingRoomChange()) return;
    const MainLoopHooks& h = Loop().hooks;
    Call(h.textureUpdate);
    Call(h.removeDeadInstances);
    if (DrawingEnabled()) {
        Call(h.drawFrame);
        Call(h.processPendingInstances);
    }
    Call(h.videoUpdate);
    Call(h.processPendingInstances);
    ++Loop().run.frameCounter;
}

// Tests the room change itself, as drawing may have asked for one since Run_GameStep last looked.
void Run_StepCollect() {
    if (!PendingRoomChange()) Call(Loop().hooks.gcStep);
}

bool Run_StepChangeRoom() { return Loop().hooks.changeRoom ? Loop().hooks.changeRoom() : false; }

void Run_GameStep() {
    FrameLoopState& loop = Loop();
    // An override replaces the whole step and picks its own pieces; TickBody still opens and
    // closes the graphics frame and handles the room change around it.
    if (loop.run.stepOverride) {
        loop.run.stepOverride(&loop.stepContext);
        return;
    }
    Run_StepBegin();
    Call(loop.hooks.performQueuedLoad);
    Run_StepIO();
    const bool active = !loop.hooks.windowActive || loop.hooks.windowActive();
    // Comes after the queued load and input, so both still happen while the window is inactive;
    // the update, drawing and collection do not.
    if (Core_State().options.game.freezeWhenInactive && !active) return;
    Run_StepCallback(&loop.stepContext);
    if (PendingRoomChange()) return;
    Run_StepDraw();
    Run_StepCollect();
}

// While the running flag is clear the state is forced to stopped, even if a hook set it to running
// during the tick. Messages are drained on the last pass too.
void MainLoop_RunOnce() {
    Call(Loop().hooks.runTick);
    if (!Run_IsRunning()) Loop().run.runState = kRunStateStopped;
    Call(Loop().hooks.processMessages);
}

void MainLoop_Run() {
    while (Loop().run.runState == kRunStateRunning) MainLoop_RunOnce();
}

void Run_SetStepOverride(RunStepOverride override) { Loop().run.stepOverride = override; }
void* Run_GetStepContext() { return &Loop().stepContext; }
int64_t Run_GetConfirmedFrame() { return Loop().run.confirmedFrame; }
void Run_SetConfirmedFrame(int64_t frame) { Loop().run.confirmedFrame = frame; }
int64_t Run_GetRollbackFrame() { return Loop().run.rollbackFrame; }
void Run_SetRollbackFrame(int64_t frame) { Loop().run.rollbackFrame = frame; }
int32_t Run_GetRollbackMode() { return Loop().run.rollbackMode; }
void Run_SetRollbackMode(int32_t mode) { Loop().run.rollbackMode = mode; }
void Run_SetDeferManagedDestroy(bool on) { Loop().run.deferManagedDestroy = on; }
bool Run_DefersManagedDestroy() { return Loop().run.deferManagedDestroy; }

RunState Run_GetRunState() { return Loop().run.runState; }
void Run_SetRunState(RunState state) { Loop().run.runState = state; }
bool Run_QuitRequested() { return Loop().run.quitRequested; }
// The running flag is left alone, so a tick already under way finishes its step; the loop ends at
// its next test of the run state.
void Run_OnQuitMessage() {
    Loop().run.runState = kRunStateStopped;
    Loop().run.quitRequested = true;
}
// The clock marks and the running flag are not touched here; Run_Start sets the marks and starts
// the game only if the flag is clear.
void Run_ResetRunState() {
    Loop().run.runState = kRunStateRunning;
    Loop().run.quitRequested = false;
    Loop().run.frameCounter = 0;
    Loop().run.tickCounter = 0;
    Window_ResetQuit();
}

bool Run_IsRunning() { return Runner_IsGameRunning(); }
void Run_SetRunning(bool running) { Runner_SetGameRunning(running); }
void Run_SetDebuggerPaused(bool paused) { Loop().run.debuggerPaused = paused; }
bool Run_DebuggerPaused() { return Loop().run.debuggerPaused; }
void Run_SetWaitingForDebugger(bool waiting) { Loop().run.waitingForDebugger = waiting; }
bool Run_WaitingForDebugger() { return Loop().run.waitingForDebugger; }
void Run_SetFrameLimiting(bool on) { Loop().run.frameLimiting = on; }
bool Run_GetFrameLimiting() { return Loop().run.frameLimiting; }
void Run_SetTimingMethod(int method) {
    // The range test relies on kTimingSleep being the lowest method and kTimingSystem the highest,
    // so a new method must be numbered between them.
    if (method >= kTimingSleep && method <= kTimingSystem) Loop().run.timingMethod = method;
}
int Run_GetTimingMethod() { return Loop().run.timingMethod; }
void Run_SetDisplayTiming(bool vsyncOn, float refreshRate, bool vsyncSupported) {
    Loop().run.vsyncOn = vsyncOn;
    Loop().run.refreshRate = refreshRate;
    Loop().run.vsyncSupported = vsyncSupported;
}

int32_t Run_GetFps() { return Loop().run.fps.fps; }
int64_t Run_GetDeltaTime() { return Loop().run.deltaTime; }
int32_t Run_GetFrameCounter() { return Loop().run.frameCounter; }
void Run_SetFrameCounter(int32_t frames) { Loop().run.frameCounter = frames; }
int64_t Run_GetTickCounter() { return Loop().run.tickCounter; }
int32_t Run_GetSpeed() { return Loop().run.speed; }
int32_t Run_GetSwapInterval() { return Loop().run.swapInterval; }
int64_t Run_GetLastBudget() { return Loop().run.lastBudget; }

// Belongs before Run_Start, which derives the first frame's period from the speed set here.
void Game_Prepare(double headerFps) {
    GameClock::SetFPS(headerFps);
    Loop().run.frameCounter = 0;
    WindowCore_SetCursor(Core_State().options.game.showCursor ? 0 : -1);
}
