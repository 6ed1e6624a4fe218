#include "runner/shell/startup.h"

#include <cstdlib>
#include <ctime>
#include <thread>

#include "runner/audio/audio_interface.h"
#include "runner/core/game_options_state.h"
#include "runner/core/engine_exception.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/variable_access.h"
#include "runner/input/gamepads/xinput_slots.h"
#include "runner/net/network_manager.h"
#include "runner/shell/banner.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/command_line.h"
#include "runner/shell/input_recorder.h"
#include "runner/core/base/console.h"
#include "runner/core/base/crc32.h"
#include "runner/core/base/job_manager.h"
#include "runner/shell/loaded_game.h"
#include "runner/core/object_table.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/prepare_steps.h"
#include "runner/shell/runner_process.h"
#include "runner/shell/timeline_pass.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/files/error_box.h"
#include "runner/core/core_state.h"

namespace {

// Prints the step's line, runs it, and shows its failure text when it fails.
template <typename Step>
bool PrepareStep(const char* text, Step step, const char* failure) {
    Console_Printf("%s", text);
    if (step()) return true;
    Win32_ErrorBox(failure);
    return false;
}

// A load that fails ends the run with a non-zero code: a failure is never reported as success.
[[noreturn]] void FailedToLoad(const char* text) {
    Error_ShowAndRecord(text, false);
    Runner_Exit(1);
}

// Bit 2 of the header's function-use mask says the game uses gamepads (a header without the mask
// sets every bit); it gates the Xbox pads only.
void StartGamepads() {
    const auto& header = Runner_LoadedGame().scan.header;
    const bool used = !header || (header->functionClassifications & 4) != 0;
    XInput_Load({!Runner_CommandLine().noDirectInput, used});
}

bool StartupSteps() {
    MainLoopHooks& hooks = Run_Hooks();
    Thread_MarkMain();
    // No room change is pending as a game starts: the ending of an earlier run in this process
    // (game_end, a runtime error's end) would end this one before its first room.
    Room_SetPendingChange(-1);
    Console_Dummy().Output("Create Error Form\n");
    if (!Core_State().jobManager) {
        Core_State().jobManager = new JobManager();
        Core_State().jobManager->Init();
    }
    Console_Dummy().Output("%s", Runner_BannerText().c_str());

    RunnerLoadGame();
    LoadedGame& game = Runner_LoadedGame();
    game.startTime = std::time(nullptr);

    Console_Dummy().Output("Get Resolution\n");
    Runner_GetHeaderInformation(game);
    // The data file's pages are read in on a worker while the window and the device come up, so the
    // chunk parsing below finds them resident (nothing writes to the file until then). Joined before
    // the parse, and on every way out.
    std::jthread touch([&file = *game.data] { file.TouchPages(); });

    const int width = game.scan.header ? int(game.scan.header->windowWidth) : 0;
    const int height = game.scan.header ? int(game.scan.header->windowHeight) : 0;
    Console_Dummy().Output("Create Window\n");
    if (hooks.createWindow) hooks.createWindow(width, height);
    InputRecorder_StartFromCommandLine();
    Console_Dummy().Output("Init Graphics\n");
    if (hooks.initGraphics && !hooks.initGraphics()) {
        Runner_SetExitCode(1);
        return false;
    }
    Console_Dummy().Output("IO Init\n");
    if (hooks.ioInit) hooks.ioInit();
    Console_Dummy().Output("Process Messages\n");
    if (hooks.processMessages) hooks.processMessages();
    Console_Dummy().Output("Splash!\n");
    if (!Runner_CommandLine().headless && hooks.splash) hooks.splash();
    Console_Dummy().Output("Start Frame\n");
    if (hooks.startFrame) hooks.startFrame();
    Console_Dummy().Output("Part Create Textures\n");
    Console_Dummy().Output("Debug Init Remote Interface\n");
    if (hooks.initRemoteInterface) hooks.initRemoteInterface();
    Console_Dummy().Output("VM Init\n");
    if (Core_State().options.commandLine.liveWallpaper) {
        Console_Dummy().Output("Wallpaper Network\n");
        NetworkManager_Create();
    }
    Console_Dummy().Output("Create Load Form\n");
    Console_Dummy().Output("Do The Work\n");
    std::srand(unsigned(std::time(nullptr)));
    CRC32_InitTable();

    if (touch.joinable()) touch.join();
    if (!LoadGameData()) {
        Console_PrintfDebug("Failed to load the game\n");
        Runner_SetExitCode(1);
        return false;
    }
    Console_Printf("Variable_Global_Init()\n");
    Variable_Global_Init();
    Console_Dummy().Output("PrepareGame()\n");
    if (!PrepareGame()) {
        Runner_SetExitCode(1);
        return false;
    }
    Console_Dummy().Output("Run_Start\n");
    if (hooks.runStart) hooks.runStart();
    Audio_PostSystemStatus();
    return true;
}

}  // namespace

bool PrepareGame() {
    Console_Printf("Audio_Init()\n");
    Audio_Init();
    StartGamepads();
    Console_Printf("Game_Prepare()\n");
    if (!PrepareStep("Script_Prepare() \n", [] { return Script_Prepare(Runner_LoadedGame().globalScripts); },
                     "Failed to compile the scripts."))
        return false;
    if (!PrepareStep("TimeLine_Prepare() \n", [] { return TimeLine_Source().prepareAll(); },
                     "Failed to compile the actions in the time lines."))
        return false;
    if (!PrepareStep("Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."))
        return false;
    Console_Printf("Room_Prepare() \n");
    for (GamePrepareStep step : PrepareSteps_All()) step();
    Console_Printf("Finished PrepareGame() \n");
    return true;
}

bool Runner_Startup() {
    try {
        return StartupSteps();
    } catch (const GameDataError& e) {
        FailedToLoad(e.what());
    } catch (const QBVHLException& e) {
        Exception_HandleUncaught(e);
    }
}
