// The whole entry in-process: command line, start-up sequence on a tool-written game, exit codes and
// the "-exit" restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/core/runtime_errors.h"
#include "runner/shell/runner_loop_hooks.h"
#include "runner/shell/runner_main.h"
#include "tests/shell/startup_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using startuptest::GameSpec;
using startuptest::WriteGame;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { vhtest::ForgetInProcessRun(); }

    // Every run prints its start-up lines ("-debugoutput" makes the dummy console print).
    int Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"kavrasto", "-debugoutput", "startup_debug.txt"});
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        return Runner_Main(arguments, options);
    }
    size_t Count(const std::string& text) const {
        const auto lines = capture.Taken();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    vhtest::ConsoleCapture capture;
};

TEST_F(StartupTest, HeadlessRunPrintsTheStartUpLinesInOrder) {
    const fs::path game = WriteGame(vhtest::ScratchDir("startup_order") / "game.win");
    EXPECT_EQ(Run({"-headless", "-game", game.string()}), 0);

    const std::vector<std::string> expected = {
        "Create Error Form\n", "Quobble Games Runner v2024.8(1)[r218]", "RunnerLoadGame: ", "Get Resolution\n",
        "Get Header Information\n", "InitVHLFunctions\n", "HighScore..\n", "Game..\n", "Math..\n", "Graphic..\n",
        "File..\n", "Resource..\n", "Interaction..\n", "3D..\n", "Particle..\n", "Misc..\n", "Time..\n", "DS..\n",
        "Sound..\n", "Physics..\n", "Gamepad..\n", "Buffers..\n", "Networking..\n", "Shaders..\n", "Quobble..\n",
        "Multiplayer..\n", "Fini\n", "Create Window\n", "Init Graphics\n", "IO Init\n", "Process Messages\n",
        "Splash!\n", "Start Frame\n", "Part Create Textures\n", "Debug Init Remote Interface\n", "VM Init\n",
        "Create Load Form\n", "Do The Work\n", "LoadGameData()\n", "Process Chunk: OBJT", "Variable_Global_Init()\n",
        "PrepareGame()\n", "Object_Prepare() \n", "Finished PrepareGame() \n", "Run_Start\n"};
    const std::vector<std::string> lines = capture.Taken();
    size_t at = 0;
    for (const std::string& text : expected) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << text;
        ++at;
    }
}

TEST_F(StartupTest, MissingGameFileExitsWithOne) {
    const fs::path dir = vhtest::ScratchDir("startup_missing");
    EXPECT_EQ(Run({"-headless", "-game", (dir / "missing.win").string()}), 1);
    EXPECT_TRUE(capture.Contains("Unable to find game!!: "));
    EXPECT_TRUE(capture.Contains("missing.win"));
}

TEST_F(StartupTest, HeadlessWithoutAGameExitsWithOneAndNoBox) {
    EXPECT_EQ(Run({"-headless"}), 1);
    EXPECT_FALSE(capture.Contains("Unable to find game"));
}

TEST_F(StartupTest, UnknownFunctionOrChunkFailsTheRun) {
    const fs::path dir = vhtest::ScratchDir("startup_failures");
    GameSpec unknownFunction;
    unknownFunction.functions = {{"no_such_fn", 0, 0}};
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(dir / "fn.win", unknownFunction).string()}), 1);
    EXPECT_STREQ(Error_LastText(), "Error on load\nUnable to find function no_such_fn\n");

    GameSpec unknownChunk;
    unknownChunk.unknownChunk = true;
    capture.Clear();
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(dir / "chunk.win", unknownChunk).string()}), 1);
    EXPECT_TRUE(capture.Contains("unknown Chunk ZZZZ:4\n"));
    EXPECT_TRUE(capture.Contains("Process Chunk: OBJT"));  // the other chunks still load
    EXPECT_TRUE(capture.Contains("Failed to load the game\n"));
    EXPECT_FALSE(capture.Contains("Run_Start\n"));
}

TEST_F(StartupTest, AKnownBuiltinLinksAndTheGameRuns) {
    GameSpec spec;
    spec.functions = {{"sqrt", 0, 0}};
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(vhtest::ScratchDir("startup_link") / "g.win", spec).string()}), 0);
    EXPECT_TRUE(capture.Contains("Run_Start\n"));
}

TEST_F(StartupTest, ExitRestartsOnceWithTheSecondGame) {
    const fs::path dir = vhtest::ScratchDir("startup_restart");
    const fs::path first = WriteGame(dir / "first.win");
    GameSpec secondSpec;
    secondSpec.name = "second_game";
    const fs::path second = WriteGame(dir / "second game.win", secondSpec);
    EXPECT_EQ(Run({"-headless", "-game", first.string(), "-exit", second.string()}), 0);
    EXPECT_EQ(Count("RunnerLoadGame: "), 2u);
    EXPECT_EQ(Count("RunnerLoadGame: " + second.string()), 1u);
}

TEST_F(StartupTest, GameEndCodeAndRuntimeErrorEndingAreTheExitCode) {
    const fs::path game = WriteGame(vhtest::ScratchDir("startup_codes") / "g.win");
    Runner_LoopHooks().runTick = [] { Runner_RequestGameEnd(3); };
    EXPECT_EQ(Run({"-game", game.string()}), 3);

    Runner_ResetLoopHooks();
    Runner_LoopHooks().runStart = [] {
        Runner_SetRunState(1);
        Error_ShowAndRecord("fatal in the first step", true);
    };
    EXPECT_EQ(Run({"-headless", "-game", game.string()}), 1);
    EXPECT_FALSE(g_ErrorEnding);  // the next run starts clean
}

}  // namespace
