#pragma once
// The shell's mutable state in one record, reached through Shell_State(): the frame loop's run
// state and hook table, the game clock, the window and its view ports, the rooms and their instance
// lists, the event being run, the process's command line and exit code, the input recording, the
// values behind a few built-in variables, and the hooks the areas above install. Main thread only,
// but for the game clock and the quit flag (atomic: other threads read them) and the crash report
// settings (read by the fatal-signal handler). The one per-thread value, the thread marker, stays
// beside its code (runner_process.cpp).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "runner/core/standins/runner_shell.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/builtin_variable_game_rows.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "runner/shell/code_run.h"
#include "runner/shell/command_line.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/effect_hooks.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/frame_timing.h"
#include "runner/shell/game_change.h"
#include "runner/shell/gesture_hooks.h"
#include "runner/shell/input_recorder.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/particle_hooks.h"
#include "runner/shell/room.h"
#include "runner/shell/prepare_steps.h"
#include "runner/shell/room_run.h"
#include "runner/shell/sequence_hooks.h"
#include "runner/shell/support.h"
#include "runner/shell/timeline_pass.h"
#include "runner/shell/view_variables.h"
#include "runner/shell/wallpaper_pass.h"
#include "runner/shell/window_state.h"
#include "runner/shell/window_to_room.h"

class CInstance;
struct CameraHooks;
struct InputWatch;

// What the frame loop measures and was told, between frames and across runs.
struct LoopState {
    int64_t previousTick = 0;  // microsecond clock at the last tick: the real time fed to time sources
    int64_t frameStart = 0;    // microsecond clock when the last frame's step began; the wait counts from it
    FpsCounter fps;            // whole frames a second, for fps
    int64_t lastStep = 0;      // microsecond clock at the last game step's start (one period back at the start)
    int64_t deltaTime = 0;     // delta_time: microseconds between two game steps' starts
    int32_t speed = 60;        // the whole-number speed the wait aims at (60 without a fixed one)
    int32_t swapInterval = 0;  // vertical blanks per present, as the pacing last chose
    int32_t frameCounter = 0;  // game steps that reached the draw phase
    int64_t tickCounter = 0;   // ticks run, paused or not
    int64_t lastBudget = 0;    // microseconds the last tick meant to wait, after pacing
    bool debuggerPaused = false;      // ticks skip the game step (audio and messages go on)
    bool waitingForDebugger = false;  // start-up holds until the debugger is attached
    bool frameLimiting = true;        // off: ticks do not wait (the fastest the machine runs)
    int timingMethod = kTimingVblank;  // a TimingMethod: how the wait is made
    bool vsyncOn = true;               // the display's vsync switch
    float refreshRate = 60.0f;         // the display's refresh rate in Hz, as it reports it
    bool vsyncSupported = false;  // no vertical-blank wait on this platform until the display says so
    RunState runState = kRunStateRunning;  // the loop runs while running
    bool quitRequested = false;            // the quit message came (not game_end)
    RunStepOverride stepOverride = nullptr;  // runs the step in place of Run_GameStep; null: the usual step
    // The rollback frames: destroyed managed instances are freed once confirmedFrame has passed the
    // frame they were stamped with.
    int64_t confirmedFrame = 0, rollbackFrame = 0;
    int32_t rollbackMode = 0;          // the rollback session's mode, kept for the network area
    bool deferManagedDestroy = false;  // Run_SetDeferManagedDestroy
};

// The frame loop: its run state, the one hook table and what the areas above registered.
struct FrameLoopState {
    LoopState run;        // the run state and what the loop measured
    // Starts as the defaults (main_loop.cpp), not empty: areas above register their installs from
    // static initialisers, which may be the first to reach the record, and no reset comes before
    // the first frame.
    MainLoopHooks hooks = Run_DefaultHooks();
    RunHookInstaller installers[16] = {};  // applied again by every reset, in registration order
    int installerCount = 0;                // installers in use; a seventeenth is refused
    int stepContext = 0;                   // handed to a step override; it may keep its state here
};

// The game-speed clock (game_clock.h); atomic because other threads read the speed.
struct GameClockState {
    std::atomic<int64_t> accumulated{0};  // game microseconds since the last reset
    std::atomic<int64_t> lastTick{0};     // microsecond clock at the last advance
    std::atomic<bool> paused{false};      // a paused clock does not advance
    std::atomic<double> fps{0.0};         // the fixed speed in steps a second; 0 or below: none
    std::atomic<int64_t> lastDelta{0};    // the last advance's step in microseconds
};

// Where one view is drawn on the window, as the last frame laid it out (for the mouse's room position).
struct ViewPort {
    bool active = false;  // drawn last frame: only active ports turn window positions into room ones
    // The room rectangle shown and where it went on the application surface, in their pixels.
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float portX = 0, portY = 0, portWidth = 0, portHeight = 0;  // (the port: application surface pixels)
    int camera = -1;  // the camera whose matrices it drew with; -1 none
};

// The window and what other threads and the mouse read about it.
struct WindowRecord {
    WindowState state;                    // Window_State()
    std::atomic<bool> quitPosted{false};  // set from any thread; the next drain stops the run
    std::thread::id mainThread;           // the thread that made the window: the only one that drains
    bool mainThreadKnown = false;         // before the window exists any thread may drain
    ViewPort ports[kViewPortCount];       // by view number
    int activeCount = 0;                  // ports drawn last frame
    int createWidth = 0, createHeight = 0;  // the size the wiring made the window with (640 x 480 if none)
};

// Rooms: the templates read from the game data, the live rooms and the instances they hold.
struct RoomTables {
    std::vector<std::unique_ptr<CRoom>> templates;  // by room index; null where the data has none
    std::vector<uint32_t> order;                    // room indices in play order
    CRoom* current = nullptr;                       // the running room; null outside a run
    std::vector<std::unique_ptr<CRoom>> live;       // running rooms by index: the current and kept persistent ones
    int32_t currentIndex = -1;                      // the current room's index; -1 outside a run
    std::vector<CarriedInstance> carried;           // persistent instances on their way to the next room
    int32_t lastInstanceId = 100000;                // the last instance id given; new ones count on
    // A test's own instance lists in place of the current room's; null: the current room's.
    RoomInstances* installedLists = nullptr;
    std::vector<int32_t> installedOrder;  // a test's own room order
    bool orderInstalled = false;          // that order is used in place of the rooms'
    std::vector<int32_t> liveOrder;       // the rooms' order as last walked, reused between calls
    std::vector<CInstance*> walkStorage;  // the update's copies of the active list, reused between frames
    int32_t nextInstanceId = 100000;      // the id RoomInstances_CreateInstance gives next
    std::vector<CInstance*> created;      // instances made without a room, freed by their caller (tests)
    std::vector<int32_t> gameEndCodes;    // the code units the game runs when it ends
    bool gameEndListRun = false;          // the list's count is -1 once it has run
    bool gameEnding = false;              // the game-end list is running
};

// The event being run and the tables that say which objects have which events.
struct EventRunState {
    EventState current;                   // event_type, event_number, event_object
    int depth = 0;                        // events nested now; kEventMaxDepth at most
    EventPerformHook performHook = nullptr;  // tests watch every performed event; null: none
    int32_t eventData = -1;               // the event_data map of the running asynchronous event; -1 none
    char eventName[512] = {};             // the last event display name built (returned as a pointer)
    char keyName[64] = {};                // the last key name built (the same)
    int32_t collisionPass = 0;            // stamps each collision pass: a pair is tested once a pass
    // Per event key, the indices of the objects with that event (ascending), built at game start.
    std::map<int64_t, std::vector<int32_t>> objectLists;
    // For event types below 16 and numbers below 192: bit n % 64 of listedNumbers[type][n / 64] set
    // when (type, n) has a list above, so a pass over events no object has costs no look-up.
    uint64_t listedNumbers[16][3] = {};
    // Object pairs (higher index << 32 | lower) where either has a collision event with the other.
    std::unordered_set<uint64_t> collisionPairs;
    uint64_t functionClassifications = UINT64_MAX;  // the header's classification word; all set by default
};

// The process: how it was started, how it ends, and what it changed in the system.
struct ProcessState {
    RunnerCommandLine commandLine;        // Runner_CommandLine()
    std::string gameFilePath;             // the game data file; absolute once the run starts, empty: none
    std::vector<std::string> arguments;   // parameter_count and parameter_string read them; program first
    int exitCode = 0;                     // what the process returns
    bool fullCrashReport = false;         // a crash report also names the last error
    std::string crashFolder;              // where crash reports go; empty: the save area
    std::vector<char> crashStack;         // the fatal-signal handler's own stack, made once
    bool desktopMouseHooked = false;      // the live wallpaper takes the desktop's mouse
    int timerPeriod = -1;                 // the scheduler resolution asked for in ms; -1 none
    int savedSleepMargin = 0;             // the sleep margin before that request, given back after
    int loweredSleepMargin = 0;           // the margin the request set, so a changed one is left alone
};

// The hooks the areas above install into the shell; each null one does nothing (or the default).
struct ShellHooks {
    CodeRunHook codeRun = nullptr;                // tests watch every code unit run
    CompiledCodeProvider compiledCode = nullptr;  // the game's compiled code; null: none
    EffectHooks effects;                          // the effects area's start, step, room and end calls
    ParticleHooks particles;                      // the particle area's steps and resets
    SequenceHooks sequences;                      // the sequence area's room and sprite steps
    GestureUpdateHook gestureUpdate = nullptr;    // the gesture recogniser's step
    const TimeLineSource* timeLines = nullptr;    // null: no time lines
    GameChangeShutdown gameChangeShutdown = nullptr;  // null: audio and graphics shut down
    WallpaperProcess wallpaperProcess = nullptr;  // the live wallpaper's pass; null: none
    DrawResetHook textReset = nullptr;            // the drawing area's text state back to defaults
    DrawResetHook frameReset = nullptr;           // the drawing area's frame state for a new game
    const CameraHooks* camera = nullptr;          // the camera area's calls; null: no cameras
    AppSurfaceSource appSurface = nullptr;        // the application surface's id; null: none
    std::vector<AssetChunkReader> chunkReaders;   // the asset tables' chunk readers, one a tag
    std::vector<GamePrepareStep> prepareSteps;    // run in order when a game is prepared
    std::vector<GameEndCleanup> gameEndCleanups;  // run in order when the game ends
};

constexpr int kRecordedDevices = 3;  // mouse devices (touches) the recording follows

// The input recording (input_recorder.h): what was written and what it compares against.
struct InputRecording {
    InputScriptWriter out;            // the script being written; closed when not recording
    void (*readInput)() = nullptr;    // the input read the recorder wraps
    bool held = false;                // InputRecorder_Hold: input is read but not written
    // Each device's left button and room position as last written.
    bool down[kRecordedDevices] = {};
    int x[kRecordedDevices] = {}, y[kRecordedDevices] = {};  // room pixels
    InputWatch* watch = nullptr;      // the forms and network watch; made on first use, never freed
};

// The whole record.
struct ShellState {
    FrameLoopState loop;        // the frame loop
    GameClockState clock;       // the game-speed clock
    WindowRecord window;        // the window and its view ports
    RoomTables rooms;           // rooms and their instance lists
    EventRunState events;       // the event being run, the event tables
    ProcessState process;       // command line, exit code, crash reports, timer
    ShellHooks hooks;           // installed from above
    InputRecording recording;   // the input recording
    LoadedGame game;            // the game data and what was read with it (Runner_LoadedGame)
    CaptionValues captions;             // caption_* and show_* (builtin_variable_game_rows.h)
    GameRunValues runValues;            // score, lives, health (builtin_variable_global_rows.h)
    int32_t fontTexturePageSize = 1024;  // the side of a font texture page in pixels
    // The built-in images compiled into the executable: count, then (size, offset) pairs; null: none.
    const uint8_t* builtinImages = nullptr;
    int64_t builtinImagesLength = 0;  // bytes in that table
    int64_t builtinImagesTotal = 0;   // bytes of every image in it
    int32_t nextTimeSourceId = 0;     // the id the next time source takes
};
// Made on first use and never destroyed: areas above install hooks from static initialisers, other
// threads read the clock until the process ends, and rooms freed at exit would reach into areas
// whose statics have ended. Inline, so the frame loop's and the event dispatch's reads pay no call.
inline ShellState& Shell_State() {
    static ShellState* const state = new ShellState;
    return *state;
}
// The same record for the per-event paths (the event dispatch, the current room): a global
// reference, so that no initialisation guard stands in them. Bound during static initialisation;
// code that may run from a static initialiser uses Shell_State().
extern ShellState& g_Shell;
