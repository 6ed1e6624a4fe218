#include "runner/audio/video/video_player.h"
#include "runner/core/code.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/ds/ds_destroy_all.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/particle_hooks.h"
#include "runner/shell/runner_main.h"

#include <algorithm>
#include <clocale>
#include <filesystem>

#include "runner/audio/audio_interface.h"
#include "runner/core/async/http_request.h"
#include "runner/core/async/queued_calls.h"
#include "runner/core/builtin_categories.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/memory_manager.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/gfx/d3d_display.h"
#include "runner/net/http_client.h"
#include "runner/net/socket_table.h"
#include "runner/core/variable_names.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/command_line.h"
#include "runner/core/base/console.h"
#include "runner/shell/crash_handler.h"
#include "runner/shell/input_recorder.h"
#include "runner/core/base/crc32.h"
#include "runner/shell/loaded_game.h"
#include "runner/core/files/loadsave.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/main_loop.h"
#include "runner/core/object_table.h"
#include "runner/core/debug/profiler.h"
#include "runner/shell/room.h"
#include "runner/shell/runner_process.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/core/files/special_folders.h"
#include "runner/shell/startup.h"
#include "runner/core/base/timing.h"
#include "runner/shell/support.h"
#include "runner/core/base/timing.h"
#include "runner/shell/unflatten.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

constexpr int kTimerPeriodMin = 1;
constexpr int kTimerPeriodMax = 1000000;

std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.string();
}

// The executable's path is the resolved one; the game's is compared in the same form.
bool IsBesideTheExecutable(const std::string& path) {
    const std::string shipped = FolderOf(Runner_GetExePath());
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(FolderOf(path), error);
    return !shipped.empty() && !error && folder == std::filesystem::path(shipped);
}

// Runs a start-up or shutdown step inside the engine-exception guard.
template <typename Step>
void Guarded(Step step) {
    try {
        step();
    } catch (const QBVHLException& e) {
        Exception_HandleUncaught(e);
    }
}

void DefaultGameFile() {
    std::string& path = Runner_GameFilePath();
    path.clear();
    const std::string candidate = FolderOf(Runner_GetExePath()) + "/data.win";
    if (LoadSave_FileExists(candidate.c_str())) path = candidate;
}

// One run; returns true when another run ("-exit") follows, with its arguments in *next.
bool RunOnce(const std::vector<std::string>& arguments, const RunnerEntryOptions& options, bool first,
             std::vector<std::string>* next) {
    DefaultGameFile();
    Runner_ParseArguments(arguments);
    if (Runner_CommandLine().miniDumps && options.installCrashHandler)
        Crash_Install(Runner_CommandLine().fullMiniDump, Runner_CommandLine().miniDumpDir);
    std::string& path = Runner_GameFilePath();
    if (!path.empty()) path = std::filesystem::absolute(path).lexically_normal().string();
    // Only the folder the game ships in is unflattened: a game named by "-game" elsewhere (a
    // downloads folder, say) must never have its neighbours moved.
    if (first && options.unflatten && !path.empty() && IsBesideTheExecutable(path))
        Runner_UnflattenFolder(FolderOf(Runner_GetExePath()));
    if (!Runner_PreInit()) return false;
    Timer_SetResolution(kTimerPeriodMin);

    // A run starts running: only a quit or an end during start-up stops it before the first frame.
    Run_SetRunState(kRunStateRunning);
    Runner_SetGameActive(true);
    bool ended = false;
    try {
        const bool ready = Runner_Startup();
        if (ready && !Runner_CommandLine().headless) MainLoop_Run();
        if (ready && Run_GetRunState() == kRunStateStopped && Run_Hooks().runEndGame) Run_Hooks().runEndGame();
    } catch (const RunnerExitRequest&) {
        ended = true;
    }
    Runner_SetGameActive(false);
    Runner_End();
    Runner_Finalise();
    if (ended) return false;
    std::string nextLine;
    if (!Runner_SetupRestart(&nextLine)) return false;
    *next = Runner_SplitCommandLine(nextLine);
    return true;
}

}  // namespace

int Runner_Main(const std::vector<std::string>& arguments, const RunnerEntryOptions& options) {
    Runner_SetExitCode(0);
    Thread_MarkMain();
    Runner_ResetProcessOptions();
    std::vector<std::string> current = arguments;
    if (current.empty()) current.push_back(Runner_GetExePath());
    for (bool first = true;; first = false) {
        std::vector<std::string> next;
        const bool again = RunOnce(current, options, first, &next);
        // A game that a runtime error ended never reports success.
        if (Core_State().errors.ending && Runner_ExitCode() == 0) Runner_SetExitCode(1);
        Error_ClearEnding();
        if (!again) break;
        current = std::move(next);
    }
    Timer_SetResolution(0);
    return Runner_ExitCode();
}

bool Runner_PreInit() {
    Guarded([] {
        Timing_Init();
        CRC32_InitTable();
        MemoryManager::Init();
        SharedRunnerBlock_Init();
        TempDirectory_Create();
        std::setlocale(LC_CTYPE, "C.UTF-8");
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_TIME, "");
        BuiltinVar_InitTable();
        Variable_InitNameTables(0, 0);
        CameraHooks_Get().registerBuiltins();
        if (ParticleHooks_Get().resetAll) ParticleHooks_Get().resetAll();
        if (Run_Hooks().processMessages) Run_Hooks().processMessages();
    });
    return true;
}

void Runner_End() {
    InputRecorder_Stop();
    Guarded([] {
        if (Run_Hooks().ioEnd) Run_Hooks().ioEnd();
        Profiler::Finish();
    });
}

void Runner_Finalise() {
    Guarded([] {
        // Transfers stop before the requests, their maps and buffers go.
        HTTP_StopAll();
        Network_Shutdown();
        HttpRequests_FreeAll();
        // The video's thread stops before the data structures its events name go.
        Video_Free();
        Async_ClearQueuedCalls();
        Builtin_FreeCategories();
        Builtin_FreeTable();
        Room_FreeAll();
        // The rooms and their instances go first: the event lists outlive everything that walks them.
        Object_FreeEventLists();
        Object_FreeAll();
        // The room definitions' cameras, and every other, go with the rooms.
        CameraHooks_Get().gameDataFree();
        // The game's data structures and the tables of the areas above: a next game starts without them.
        Ds_DestroyAll();
        GameEndCleanups_RunAll();
        // The asset tables point into the game data and own textures: they go while both exist.
        AssetChunkReaders_FinaliseAll();
        if (ParticleHooks_Get().shutdown) ParticleHooks_Get().shutdown();
        TempDirectory_Delete();
        GR_Texture_UnloadGameData();
        Script_Free();
        // The code units and the bytecode rows point into the game data; a unit left over would keep
        // dispatch tables keyed by an address the next game's data may take.
        Code_FreeTable();
        VMCode_Clear();
        Draw_ResetState();
        Draw_ResetFrameForNextGame();
        // Before the game data goes: the library plays group 0 straight from it.
        Audio_Shutdown();
        GameData_Free();
        Profiler::Free();
        // Their device buffers go while the device still exists. The surfaces (the application
        // surface among them) go too: a later game in this process must not find their ids.
        Surface_FreeAll();
        VertexBuffer_DeleteAll();
        Shader_FreeAll();
        // The device and its swap chain go with the window: a later game in this process makes its
        // own, and must not resize a swap chain left on a released device.
        GR_D3D_Finalise();
        if (Run_Hooks().windowDestroy) Run_Hooks().windowDestroy();
        Buffers_FreeAll();
        GC_ReleaseGlobals();
        GC_CollectAll();
        GC_ResetGenerations();
        Error_SetVariableTablesExist(false);
        // However the game ended, a next game in this process starts its own (else its first room
        // would never start).
        Run_SetRunning(false);
    });
}

bool Runner_SetupRestart(std::string* next) {
    std::string& exitGame = Runner_CommandLine().exitGame;
    if (exitGame.empty()) return false;
    *next = "-game \"" + exitGame + "\"";
    exitGame.clear();
    Runner_SetGameName("");
    Win32_ResetSavePrePend();
    CacheDirectory_Reset();
    return true;
}

void Runner_RequestGameEnd(int code) {
    Runner_SetExitCode(code);
    Run_SetRunState(kRunStateStopped);
}

void Timer_SetResolution(int periodMs) {
    if (Shell_State().process.timerPeriod >= 0) {
        Console_Printf("Unsetting previous scheduler resolution of %d\n", Shell_State().process.timerPeriod);
        // A margin set since (options.ini, the options chunk) is newer than the saved one and stays.
        if (Timing_GetSleepMargin() == Shell_State().process.loweredSleepMargin) Timing_SetSleepMargin(Shell_State().process.savedSleepMargin);
        Shell_State().process.timerPeriod = -1;
    }
    if (periodMs <= 0) return;
    Shell_State().process.timerPeriod = std::clamp(periodMs, kTimerPeriodMin, kTimerPeriodMax);
    Console_Printf("Setting scheduler resolution to %d\n", Shell_State().process.timerPeriod);
    Shell_State().process.savedSleepMargin = Timing_GetSleepMargin();
    Shell_State().process.loweredSleepMargin = std::min(Shell_State().process.savedSleepMargin, Shell_State().process.timerPeriod);
    Timing_SetSleepMargin(Shell_State().process.loweredSleepMargin);
}

int Timer_GetResolution() { return Shell_State().process.timerPeriod; }
