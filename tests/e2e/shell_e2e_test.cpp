// The runner shell on tool-written games, run as a child runner under the offscreen video driver:
// the window the header asks for, and the sleep margin and timer resolution that start-up leaves.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/monitors.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "runner/core/base/timing.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

using e2etest::Call;
using e2etest::Real;

// The window right after the runner's own create-window step, before the game can change it.
void (*g_createWindow)(int, int) = nullptr;
void CreateWindowAndReport(int width, int height) {
    g_createWindow(width, height);
    SDL_Window* window = static_cast<SDL_Window*>(Window_Handle());
    const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
    int w = 0, h = 0, sw = 0, sh = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    Platform_GetScreenSize(&sw, &sh);
    std::printf("WINDOW caption=%s fullscreen=%d borderless=%d sizeable=%d cursor=%d size=%dx%d screen=%dx%d\n",
                Window_GetCaption(), (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 1 : 0,
                (flags & SDL_WINDOW_BORDERLESS) ? 1 : 0, (flags & SDL_WINDOW_RESIZABLE) ? 1 : 0,
                WindowCore_GetCursor(), w, h, sw, sh);
    std::fflush(stdout);
}

// The one event of the game: what the frame wait and the built-ins see, then the end.
void vhl_Object_probe_Create_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    std::printf("TIMING resolution=%g margin=%d\n", Call(self, "scheduler_resolution_get", {}).real,
                Timing_GetSleepMargin());
    Call(self, "scheduler_resolution_set", {Real(5)});
    std::printf("TIMING resolution=%g margin=%d\n", Call(self, "scheduler_resolution_get", {}).real,
                Timing_GetSleepMargin());
    std::fflush(stdout);
    Call(self, "game_end", {Real(0)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_probe_Create_0)};

struct GameToWrite {
    uint32_t width = 320, height = 240, windowFlags = 0;
    const char* displayName = nullptr;
    std::vector<OptionPair> options;
};

fs::path WriteGame(const fs::path& path, const GameToWrite& want) {
    GameDataWriter w;
    GeneralRecord header;
    header.projectName = "shell_e2e";
    header.displayName = want.displayName;
    header.windowWidth = want.width;
    header.windowHeight = want.height;
    header.windowFlags = want.windowFlags;
    header.fps = 60;
    header.hasFps = true;
    header.lastInstanceId = 100010;
    header.roomOrder = {0};
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    OptionsRecord options;
    options.flags = 1u << 4;  // show the cursor
    options.pairs = want.options;
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), options);
    ObjectRecord probe;
    probe.name = "probe";
    probe.events = {{0, 0, 0}};
    e2etest::WriteOneObjectRoom(w, probe, header.version);
    fs::create_directories(path.parent_path());
    w.WriteFile(path);
    return path;
}

// The child's lines that start with `tag`, without it.
std::vector<std::string> Lines(const std::string& output, const std::string& tag) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(tag, 0) == 0) lines.push_back(line.substr(tag.size()));
    return lines;
}

e2etest::ChildRun RunGame(const fs::path& game, const std::string& arguments) {
    return e2etest::RunSelf("VH_SHELL_E2E_GAME='" + game.string() + "' VH_SHELL_E2E_ARGS='" + arguments + "'",
                            "ShellE2EChild.Runs", game.parent_path() / "output.txt");
}

// The runner itself, run only as the child of the tests below.
TEST(ShellE2EChild, Runs) {
    const char* game = std::getenv("VH_SHELL_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of the ShellE2E tests";
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    g_createWindow = Run_Hooks().createWindow;
    Run_Hooks().createWindow = CreateWindowAndReport;
    std::vector<std::string> arguments = {"kavrasto", "-game", game};
    std::istringstream extra(std::getenv("VH_SHELL_E2E_ARGS") ? std::getenv("VH_SHELL_E2E_ARGS") : "");
    for (std::string word; extra >> word;) arguments.push_back(word);
    const int code = Runner_Main(arguments);
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(ShellE2E, TheWindowFollowsTheHeader) {
    const fs::path dir = vhtest::ScratchDir("shell_e2e_window");
    GameToWrite shaped;  // keep aspect, cursor, sizeable and borderless; wider than any screen
    shaped.width = 8192, shaped.height = 2048;
    shaped.windowFlags = (1u << 4) | (1u << 5) | (1u << 6) | (1u << 14);
    shaped.displayName = "Kavrasto Test";
    e2etest::ChildRun r = RunGame(WriteGame(dir / "shaped" / "game.win", shaped), "");
    EXPECT_EQ(r.code, 0) << r.output;
    std::vector<std::string> window = Lines(r.output, "WINDOW ");
    ASSERT_EQ(window.size(), 1u) << r.output;
    const std::string screen = window[0].substr(window[0].rfind(" screen=") + 8);
    const int sw = std::atoi(screen.c_str()), sh = std::atoi(screen.c_str() + screen.find('x') + 1);
    ASSERT_GT(sw, 0);
    ASSERT_LT(sw / 4, sh);  // the scaled height fits, so only the width fit applies
    EXPECT_EQ(window[0], "caption=Kavrasto Test fullscreen=0 borderless=1 sizeable=1 cursor=0 size=" +
                             std::to_string(sw) + "x" + std::to_string(sw / 4) + " screen=" + std::to_string(sw) +
                             "x" + std::to_string(sh));

    GameToWrite full;  // fullscreen, no cursor bit, no display name
    full.windowFlags = 1u;
    const fs::path fullGame = WriteGame(dir / "full" / "game.win", full);
    for (const char* arguments : {"", "-inawindow"}) {  // "-inawindow" keeps the window windowed
        SCOPED_TRACE(arguments);
        r = RunGame(fullGame, arguments);
        EXPECT_EQ(r.code, 0) << r.output;
        window = Lines(r.output, "WINDOW ");
        ASSERT_EQ(window.size(), 1u) << r.output;
        EXPECT_EQ(window[0].substr(0, window[0].find(" size=")),
                  std::string("caption=Made with Varnholt fullscreen=") + (*arguments ? "0" : "1") +
                      " borderless=0 sizeable=0 cursor=-1");
    }
}

// One sleep margin (the frame wait's) and one timer resolution (start-up's, which the built-ins
// read and replace). Start-up sets the resolution to 1 ms, which lowers the command line's margin;
// "options.ini" is read after that and the chunk's "@@SleepMargin" last.
TEST(ShellE2E, SleepMarginAndResolutionReachTheFrameWait) {
    const fs::path dir = vhtest::ScratchDir("shell_e2e_timing");
    struct Case {
        const char* name;
        const char* arguments;
        const char* ini;            // "options.ini" beside the game, or null
        const char* chunkMargin;    // "@@SleepMargin", or null
        int margin;
        int marginAtFive;           // after scheduler_resolution_set(5)
    } const cases[] = {
        {"defaults", "", nullptr, nullptr, 1, 5},  // the default 10, lowered to 1 and then to 5
        {"command_line", "-sleepmargin 0", nullptr, nullptr, 0, 0},
        {"ini", "", "[Windows]\r\nSleepMargin=6\r\n", nullptr, 6, 5},
        {"command_line_wins", "-sleepmargin 0", "[Windows]\r\nSleepMargin=6\r\n", nullptr, 0, 0},
        {"chunk_last", "-sleepmargin 0", "[Windows]\r\nSleepMargin=6\r\n", "4", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameToWrite want;
        if (c.chunkMargin) want.options = {{"@@SleepMargin", c.chunkMargin}};
        const fs::path game = WriteGame(dir / c.name / "game.win", want);
        if (c.ini) std::ofstream(dir / c.name / "options.ini", std::ios::binary) << c.ini;
        const e2etest::ChildRun r = RunGame(game, c.arguments);
        EXPECT_EQ(r.code, 0) << r.output;
        const std::vector<std::string> timing = Lines(r.output, "TIMING ");
        ASSERT_EQ(timing.size(), 2u) << r.output;
        EXPECT_EQ(timing[0], "resolution=1 margin=" + std::to_string(c.margin));
        // A new request replaces start-up's: the margin start-up lowered comes back before 5 applies.
        EXPECT_EQ(timing[1], "resolution=5 margin=" + std::to_string(c.marginAtFive));
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
