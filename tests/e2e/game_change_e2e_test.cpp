// game_change across real processes: the test program runs itself as a runner (as the end-to-end
// test does); that runner calls game_change, which starts this program again as a new runner with
// the shared block. The new runner presents its frames under the offscreen driver and counts its
// first one, the old runner then exits with 0, and the new one plays on to its own game end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "runner/shell/compiled_code.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/shell/window.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

int g_steps = 0;

using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

const char* Role() { return Runner_IsFirstOfChain() ? "old" : "new"; }

void vhl_Object_mover_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_steps;
    std::printf("TRACE %s step %d %dx%d\n", Role(), g_steps, Window_ClientWidth(), Window_ClientHeight());
    std::fflush(stdout);
    if (Runner_IsFirstOfChain() && g_steps == 2)
        Call(self, "game_change", {Text(""), Text("--gtest_filter=GameChangeRunner.Runs")});
    if (!Runner_IsFirstOfChain() && g_steps == 4) Call(self, "game_end", {Real(0)});
}
void vhl_Object_mover_Other_3(QBObjectBase*, QBObjectBase*, CCode*, RValue*) {
    std::printf("TRACE %s game end\n", Role());
    std::fflush(stdout);
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_mover_Step_0), VHL_FN(vhl_Object_mover_Other_3)};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "game_change_e2e", 200, 150, {0});
    ObjectRecord mover;
    mover.name = "mover";
    mover.events = {{3, 0, 0}, {7, 3, 1}};
    e2etest::WriteOneObjectRoom(w, mover, header.version);
    w.WriteFile(path);
    return path;
}

// Both runners: the first one started by the test below, the second one by its game_change.
TEST(GameChangeRunner, Runs) {
    const char* game = std::getenv("VH_GAME_CHANGE_GAME");
    if (!game) GTEST_SKIP() << "runs as a child of the GameChangeEndToEnd test";
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::printf("TRACE %s exits %d\n", Role(), code);
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(GameChangeEndToEnd, TheOldRunnerLeavesOnceTheNewOneHasShownAFrame) {
    const fs::path dir = vhtest::ScratchDir("game_change_e2e");
    const fs::path game = WriteGame(dir / "game.win");
    const fs::path log = dir / "output.txt";
    const e2etest::ChildRun old =
        e2etest::RunSelf("VH_GAME_CHANGE_GAME='" + game.string() + "'", "GameChangeRunner.Runs", log);
    // The new runner goes on after the old one has gone; it shares the log.
    std::string output = old.output;
    vhtest::WaitUntil([&] { return output.find("TRACE new exits") != std::string::npos; },
                      [&] {
                          std::this_thread::sleep_for(std::chrono::milliseconds(25));
                          output = e2etest::ReadFile(log);
                      });
    EXPECT_EQ(old.code, 0) << output;
    EXPECT_NE(output.find("Setting workingdir to " + fs::current_path().string()), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE old step 2 200x150"), std::string::npos) << output;
    EXPECT_EQ(output.find("TRACE old step 3"), std::string::npos) << output;  // game_change never returned
    EXPECT_EQ(output.find("TRACE old exits"), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE new step 1 200x150"), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE new game end"), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE new exits 0"), std::string::npos) << output;
}

}  // namespace
}  // namespace VH_UNITY_ID
