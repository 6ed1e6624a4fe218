#include "runner/shell/particle_hooks.h"
#include "runner/shell/runner_loop_wiring.h"

#include "runner/shell/time_sources/time_source.h"
#include "runner/input/input.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/command_line.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/game_options.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "runner/shell/runner_loop_hooks.h"
#include "runner/core/base/timing.h"
#include "runner/shell/window.h"

namespace {

int g_width = 0, g_height = 0;
int64_t g_lastRealTime = 0;

// The header's window flags and display name shape the window; "-inawindow" keeps it windowed.
void CreateWindow(int width, int height) {
    g_width = width > 0 ? width : 640;
    g_height = height > 0 ? height : 480;
    WindowCreateInfo info;
    info.width = g_width;
    info.height = g_height;
    if (const auto& header = Runner_LoadedGame().scan.header) {
        info.windowFlags = header->windowFlags;
        info.displayName = header->DisplayNameOrDefault();
    }
    info.inAWindow = g_RunnerCommandLine.inAWindow;
    info.showCursor = g_GameOptions.showCursor;
    Window_Create(info);
}

// Without a window only a headless run goes on: a frame loop with nothing to show would never end.
bool InitGraphics() {
    if (!Window_Exists()) return g_RunnerCommandLine.headless;
    // The frame is the window's client area as fitted to the screen, not the game's base size: a GL
    // window shows its frame unscaled, so a larger one would be cut at the top and right.
    const int width = Window_ClientWidth() > 0 ? Window_ClientWidth() : g_width;
    const int height = Window_ClientHeight() > 0 ? Window_ClientHeight() : g_height;
    if (!GR_D3D_Init(Window_Handle(), width, height, 0)) return false;
    // No frame waits for a page a worker is still decoding or making: it is drawn once it is ready.
    TextureLoadManager_Get().drawsWaitForPages = false;
    AssetChunkReaders_InitTextures();
    if (ParticleHooks_Get().createTextures) ParticleHooks_Get().createTextures();
    return true;
}

void RunStart() {
    const LoadedGame& game = Runner_LoadedGame();
    if (game.scan.header) {
        Room_SetOrder(game.scan.header->roomOrder);
        Room_SetLastInstanceId(int32_t(game.scan.header->lastInstanceId));
        const int32_t first = Room_First();
        const double roomSpeed = Room_Exists(first) ? Room_Get(first)->speed : 60;
        Game_Prepare(game.scan.header->hasFps ? game.scan.header->fps : roomSpeed);
    }
    Run_ResetRunState();
    Runner_SetRunState(1);
    g_lastRealTime = Timing_GetTime();
    Run_Start();
}

// One frame; the wall-clock time since the last one feeds the real-time time sources.
void RunTick() {
    const int64_t now = Timing_GetTime();
    TimeSource_AddRealTime(now - g_lastRealTime);
    g_lastRealTime = now;
    Run_Tick();
    if (Run_GetRunState() != 1 || !Run_IsRunning()) Runner_SetRunState(0);
}

void RunEndGame() { Run_EndGame(); }

void RemoveDead() {
    if (CRoom* room = Room_Current()) room->RemoveDeadInstances();
}

}  // namespace

void Runner_InstallLoop() {
    RunnerLoopHooks& hooks = Runner_LoopHooks();
    hooks.createWindow = CreateWindow;
    hooks.initGraphics = InitGraphics;
    hooks.ioInit = IO_Init;
    hooks.ioEnd = IO_End;
    hooks.processMessages = Window_ProcessMessages;
    hooks.runStart = RunStart;
    hooks.runTick = RunTick;
    hooks.runEndGame = RunEndGame;
    hooks.windowDestroy = Window_Destroy;

    MainLoopHooks& loop = Run_Hooks();
    loop.startGame = Run_StartGame;
    loop.update = Run_Update;
    loop.changeRoom = Run_ChangeRoom;
    loop.processPendingInstances = Run_ProcessPendingInstances;
    loop.removeDeadInstances = RemoveDead;
}
