#include "runner/shell/particle_hooks.h"
#include "runner/shell/runner_loop_wiring.h"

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
#include "runner/shell/window.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

// The header's window flags and display name shape the window; "-inawindow" keeps it windowed.
void CreateWindow(int width, int height) {
    Shell_State().window.createWidth = width > 0 ? width : 640;
    Shell_State().window.createHeight = height > 0 ? height : 480;
    WindowCreateInfo info;
    info.width = Shell_State().window.createWidth;
    info.height = Shell_State().window.createHeight;
    if (const auto& header = Runner_LoadedGame().scan.header) {
        info.windowFlags = header->windowFlags;
        info.displayName = header->DisplayNameOrDefault();
    }
    info.inAWindow = Runner_CommandLine().inAWindow;
    info.showCursor = Core_State().options.game.showCursor;
    Window_Create(info);
}

// Without a window only a headless run goes on: a frame loop with nothing to show would never end.
bool InitGraphics() {
    if (!Window_Exists()) return Runner_CommandLine().headless;
    // The frame is the window's client area as fitted to the screen, not the game's base size: a GL
    // window shows its frame unscaled, so a larger one would be cut at the top and right.
    const int width = Window_ClientWidth() > 0 ? Window_ClientWidth() : Shell_State().window.createWidth;
    const int height = Window_ClientHeight() > 0 ? Window_ClientHeight() : Shell_State().window.createHeight;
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
    Run_Start();
}

void RunEndGame() { Run_EndGame(); }

void RemoveDead() {
    if (CRoom* room = Room_Current()) room->RemoveDeadInstances();
}

}  // namespace

void Runner_InstallLoop() {
    MainLoopHooks& hooks = Run_Hooks();
    hooks.createWindow = CreateWindow;
    hooks.initGraphics = InitGraphics;
    hooks.ioInit = IO_Init;
    hooks.ioEnd = IO_End;
    hooks.processMessages = Window_ProcessMessages;
    hooks.runStart = RunStart;
    hooks.runTick = Run_Tick;
    hooks.runEndGame = RunEndGame;
    hooks.windowDestroy = Window_Destroy;
    hooks.startGame = Run_StartGame;
    hooks.update = Run_Update;
    hooks.changeRoom = Run_ChangeRoom;
    hooks.processPendingInstances = Run_ProcessPendingInstances;
    hooks.removeDeadInstances = RemoveDead;
}
