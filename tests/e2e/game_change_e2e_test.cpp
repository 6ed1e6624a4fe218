// game_change across real processes: the test program runs itself as a runner (as the end-to-end
// test does); that runner calls game_change, which starts this program again as a new runner with
// the shared block. The new runner presents its frames under the offscreen driver and counts its
// first one, the old runner then exits with 0, and the new one plays on to its own game end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <thread>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/gamedata/gamedata_tags.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "runner/shell/shared_runner_block.h"
#include "runner/shell/window.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace fs = std::filesystem;

namespace {

int g_steps = 0;

RValue Call(QBObjectBase* self, const char* name, std::initializer_list<RValue> args) {
    int id = -1;
    Function_ResolveName(name, &id);
    std::vector<RValue> values(args);
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);
    RValue result{};
    Builtin_CallByIndex(self, self, &result, int(values.size()), id, pointers.data());
    return result;
}
RValue Real(double x) {
    RValue v{};
    RValue_AssignReal(&v, x);
    return v;
}
RValue Text(const char* s) {
    RValue v{};
    RValue_AssignString(&v, s);
    return v;
}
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

void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
}

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    GeneralRecord header;
    header.projectName = "game_change_e2e";
    header.windowWidth = 200;
    header.windowHeight = 150;
    header.fps = 60;
    header.lastInstanceId = 100010;
    header.roomOrder = {0};
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), OptionsRecord{});
    ObjectRecord mover;
    mover.name = "mover";
    mover.events = {{3, 0, 0}, {7, 3, 1}};
    GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {mover}, header.version);
    RoomRecord room;
    room.name = "room0";
    room.speed = 60;
    RoomInstanceRecord a;
    a.objectIndex = 0, a.id = 100001;
    room.instances = {a};
    GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), {room}, header.version);
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {}, header.version);
    w.WriteFile(path);
    return path;
}

// Both runners: the first one started by the test below, the second one by its game_change.
TEST(GameChangeRunner, Runs) {
    const char* game = std::getenv("VH_GAME_CHANGE_GAME");
    if (!game) GTEST_SKIP() << "runs as a child of the GameChangeEndToEnd test";
    CompiledCode_SetProvider(Provide);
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
    const std::string command = "VH_GAME_CHANGE_GAME='" + game.string() + "' '" +
                                fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=GameChangeRunner.Runs > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // The new runner goes on after the old one has gone; it shares the log.
    std::string output;
    for (int i = 0; i < 400 && output.find("TRACE new exits") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Setting workingdir to " + fs::current_path().string()), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE old step 2 200x150"), std::string::npos) << output;
    EXPECT_EQ(output.find("TRACE old step 3"), std::string::npos) << output;  // game_change never returned
    EXPECT_EQ(output.find("TRACE old exits"), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE new step 1 200x150"), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE new game end"), std::string::npos) << output;
    EXPECT_NE(output.find("TRACE new exits 0"), std::string::npos) << output;
}

}  // namespace
