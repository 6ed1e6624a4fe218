// The whole entry in-process: command line, start-up sequence on a tool-written game, exit codes and
// the "-exit" restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/shell/startup_fixture.h"
#include "tools/gamedata/shader_writers.h"
#include "tests/support/console_capture.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;
using startuptest::GameToWrite;
using startuptest::WriteGame;

namespace {

// Runs the runner's entry function inside the test process and judges it by exit code and captured
// console lines. The runner's state is process-wide, so TearDown clears it after each test; a test
// that starts several runs relies on each run beginning clean, and clears the capture where its
// counts must cover one run only.
class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { vhtest::ForgetInProcessRun(); }

    // Every run prints its start-up lines ("-debugoutput" makes the dummy console print).
    int Run(std::vector<std::string> arguments) {
        // Puts the program name first, as in a real argument list, followed by the switch and its
        // file name. The vector is passed by value, so the caller's list stays as it was.
        arguments.insert(arguments.begin(), {"kavrasto", "-debugoutput", "startup_debug.txt"});
        RunnerEntryOptions options;
        // The runner shares its process with the test program here, so it must not take over crash
        // handling.
        options.installCrashHandler = false;
        return Runner_Main(arguments, options);
    }
    // Counts matching lines, not matches: a text that appears twice in one line counts once.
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
    // The position only moves forward, so each text has to turn up after the one before it. Other
    // lines may lie between them.
    size_t at = 0;
    for (const std::string& text : expected) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << text;
        // Steps past the matched line, so one line cannot satisfy two expected texts.
        ++at;
    }
}

// The gamepad table is made while the game is prepared: four slots under "-nodirectinput", else 12.
TEST_F(StartupTest, TheGamepadTableFollowsTheRawControllerSwitch) {
    const fs::path game = WriteGame(vhtest::ScratchDir("startup_pads") / "game.win");
    EXPECT_EQ(Run({"-headless", "-game", game.string()}), 0);
    EXPECT_EQ(Count("Attempting to set gamepadcount to 12\n"), 1u);
    // Without this, the line about 12 slots from the first run would break the zero count at the
    // end.
    capture.Clear();
    EXPECT_EQ(Run({"-headless", "-nodirectinput", "-game", game.string()}), 0);
    EXPECT_EQ(Count("Attempting to set gamepadcount to 4\n"), 1u);
    EXPECT_EQ(Count("Attempting to set gamepadcount to 12\n"), 0u);
}

// One line names the file; no sandbox refusal and no failed load of an empty name come before it.
TEST_F(StartupTest, MissingGameFileExitsWithOne) {
    const fs::path dir = vhtest::ScratchDir("startup_missing");
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    // Tries a full path and a bare name. The bare name is looked up in the current folder, which
    // was set to the scratch folder for this and is restored afterwards because it belongs to the
    // whole process.
    for (const std::string& name : {(dir / "elsewhere" / "missing.win").string(), std::string("missing.win")}) {
        SCOPED_TRACE(name);
        capture.Clear();
        EXPECT_EQ(Run({"-headless", "-game", name}), 1);
        // The message must show the full path in both cases, so the bare name is completed with
        // the scratch folder.
        const std::string full = name[0] == '/' ? name : (dir / name).string();
        EXPECT_EQ(Count("Unable to find game!!: " + full), 1u);
        EXPECT_EQ(Count("missing.win"), 2u);  // the dummy console's "RunnerLoadGame: " line and the message
        EXPECT_EQ(Count("FAILED to load File"), 0u);
    }
    fs::current_path(previous);
}

// With no game named there is no path to report, so the run fails with exit code 1 but without the
// message that the test above expects.
TEST_F(StartupTest, HeadlessWithoutAGameExitsWithOneAndNoBox) {
    EXPECT_EQ(Run({"-headless"}), 1);
    EXPECT_FALSE(capture.Contains("Unable to find game"));
}

TEST_F(StartupTest, UnknownFunctionOrChunkFailsTheRun) {
    const fs::path dir = vhtest::ScratchDir("startup_failures");
    GameToWrite unknownFunction;
    // The game asks for a built-in that is not registered. This is found while loading, so the run
    // fails even though no code has called the function.
    unknownFunction.functions = {{"no_such_fn", 0, 0}};
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(dir / "fn.win", unknownFunction).string()}), 1);
    EXPECT_STREQ(Error_LastText(), "Error on load\nUnable to find function no_such_fn\n");

    GameToWrite unknownChunk;
    // An unknown chunk does not stop the loading at once. The remaining chunks are still read, and
    // only then does the run fail, before Run_Start.
    unknownChunk.unknownChunk = true;
    capture.Clear();
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(dir / "chunk.win", unknownChunk).string()}), 1);
    EXPECT_TRUE(capture.Contains("unknown Chunk ZZZZ:4\n"));
    EXPECT_TRUE(capture.Contains("Process Chunk: OBJT"));  // the other chunks still load
    EXPECT_TRUE(capture.Contains("Failed to load the game\n"));
    EXPECT_FALSE(capture.Contains("Run_Start\n"));
}

// Sizes the file declares are checked before anything is allocated for them.
TEST_F(StartupTest, DeclaredSizesBeyondTheFileOrTheDeviceAreRefused) {
    const fs::path dir = vhtest::ScratchDir("startup_sizes");
    GameToWrite globals;  // a 60-byte variable chunk declaring 214 million globals
    globals.more = [](GameDataWriter& w) {
        ChunkBuilder& vari = w.Add(GameData_Tag("VARI"));
        // 0x0CCCCCCC is 214748364, the number quoted in the expected message. With two more 32-bit
        // values and 48 zero bytes the chunk is 60 bytes long, far too short for that many
        // records.
        vari.U32(0x0CCCCCCC);
        vari.U32(0);
        vari.U32(0);
        vari.Zeros(48);
    };
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(dir / "globals.win", globals).string()}), 1);
    EXPECT_NE(std::string(Error_LastText()).find("214748364 global variables declared, but the variable chunk holds 2 records"),
              std::string::npos)
        << Error_LastText();

    GameToWrite shaders;
    shaders.more = [](GameDataWriter& w) {
        const auto shader = [](const char* name, int32_t bufferSize) {
            ShaderWrite s;
            s.name = name;
            // Both stages declare the same block, yet the message is expected once for the whole
            // shader.
            for (ShaderStageWrite* stage : {&s.vertex, &s.pixel}) {
                stage->described = true;
                stage->info.buffers.push_back({"vh_Block", 0, 0, 0, bufferSize});
                stage->info.code = "void main() {}\n";
            }
            return s;
        };
        // One buffer is exactly at the limit of 65536 bytes and must pass without a message, the
        // other is 16 bytes over it. An oversized buffer costs only its shader: the run itself
        // still ends with 0.
        GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), {shader("sh_limit", 65536), shader("sh_big", 65552)});
    };
    capture.Clear();
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(dir / "shaders.win", shaders).string()}), 0);
    EXPECT_EQ(Count("shader \"sh_big\": shader constant buffer \"vh_Block\" is 65552 bytes, more than the device's "
                    "limit of 65536"),
              1u);
    EXPECT_EQ(Count("sh_limit"), 0u);
}

TEST_F(StartupTest, AKnownBuiltinLinksAndTheGameRuns) {
    GameToWrite want;
    // The counterpart of the unknown function above: sqrt is a registered built-in, so the same
    // kind of entry links and the run reaches Run_Start.
    want.functions = {{"sqrt", 0, 0}};
    EXPECT_EQ(Run({"-headless", "-game", WriteGame(vhtest::ScratchDir("startup_link") / "g.win", want).string()}), 0);
    EXPECT_TRUE(capture.Contains("Run_Start\n"));
}

TEST_F(StartupTest, ExitRestartsOnceWithTheSecondGame) {
    const fs::path dir = vhtest::ScratchDir("startup_restart");
    const fs::path first = WriteGame(dir / "first.win");
    GameToWrite secondGame;
    secondGame.name = "second_game";
    // The space in the file name shows that the path after "-exit" is taken as one whole argument.
    const fs::path second = WriteGame(dir / "second game.win", secondGame);
    EXPECT_EQ(Run({"-headless", "-game", first.string(), "-exit", second.string()}), 0);
    // Two loads in total, one for each game. The second run must not restart again, or the count
    // would go on rising.
    EXPECT_EQ(Count("RunnerLoadGame: "), 2u);
    EXPECT_EQ(Count("RunnerLoadGame: " + second.string()), 1u);
}

// The room holds an instance with id 100050, which the file's header does not account for. Handing
// out ids from the header alone could repeat an id already placed, so the next one must be 100051.
TEST_F(StartupTest, ANewInstanceTakesAnIdAboveThePlacedOnesWhenTheHeaderLagsBehind) {
    GameToWrite want;
    want.more = [](GameDataWriter& w) {
        RoomRecord room;
        room.name = "rm";
        RoomInstanceRecord placed;
        placed.id = 100050;
        room.instances.push_back(placed);
        GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), {room}, 17);
    };
    const fs::path game = WriteGame(vhtest::ScratchDir("startup_ids") / "g.win", want);
    // Static, so that the lambda below can write to it without a capture. It is set to 0
    // separately because a static initialiser runs only once, even when the test is repeated.
    static double made = 0;
    made = 0;
    // The first step of the game starts its room; then an instance is made as a game would.
    Runner_InstallLoop();
    Run_Hooks().runTick = [] {
        // The normal tick comes first: it starts the room, so the placed instance exists before
        // the new one is made.
        Run_Tick();
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("instance_create_depth", &id));
        // Four arguments, all zero. The vector gets its full size here, so the pointers stored in
        // args stay valid.
        std::vector<RValue> values(4);
        std::vector<RValue*> args;
        for (RValue& v : values) {
            RValue_InitFromInt(&v, 0);
            args.push_back(&v);
        }
        RValue result;
        RValue_InitUnset(&result);
        QBObjectBase* global = Variable_GlobalObject();
        Builtin_CallByIndex(global, global, &result, 4, id, args.data());
        made = RValue_ToReal(&result);
        RValue_Destroy(&result);
        // Ends the game within the first tick; otherwise the loop would go on and make an instance
        // on each tick.
        Runner_RequestGameEnd(0);
    };
    EXPECT_EQ(Run({"-game", game.string()}), 0);
    // The hooks are shared by the whole process, and this one would make an instance in a later
    // test's run too.
    Run_ResetHooks();
    EXPECT_EQ(made, 100051) << Error_LastText();
}

TEST_F(StartupTest, GameEndCodeAndRuntimeErrorEndingAreTheExitCode) {
    const fs::path game = WriteGame(vhtest::ScratchDir("startup_codes") / "g.win");
    // Replaces the whole tick, so the game ends at once and the code 3 given here has to come back
    // as the exit code.
    Run_Hooks().runTick = [] { Runner_RequestGameEnd(3); };
    EXPECT_EQ(Run({"-game", game.string()}), 3);

    // Removes the tick hook, so the second run can end only through the error raised in runStart.
    Run_ResetHooks();
    Run_Hooks().runStart = [] {
        Run_SetRunState(kRunStateRunning);
        // The second argument makes the error a fatal one. The run ends with exit code 1, and the
        // ending flag must be cleared again by the time Runner_Main returns.
        Error_ShowAndRecord("fatal in the first step", true);
    };
    EXPECT_EQ(Run({"-headless", "-game", game.string()}), 1);
    EXPECT_FALSE(Core_State().errors.ending);  // the next run starts clean
}

}  // namespace
}  // namespace VH_UNITY_ID
