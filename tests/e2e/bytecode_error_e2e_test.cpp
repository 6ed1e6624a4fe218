// A runtime error inside a bytecode event of a whole runner: the report leaves the interpreter,
// reaches the event dispatch's uncaught-error handling, names the unit and ends the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/bytecode_game.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

// The runner without compiled code, run only as the child of the test below.
TEST(BytecodeErrorChild, Runs) {
    const char* game = std::getenv("VH_BYTECODE_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of BytecodeError tests";
    CompiledCode_SetProvider(nullptr);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-headless", "-game", game});
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(BytecodeError, AnUnsetReadEndsTheRunWithAReportNamingTheUnit) {
    const fs::path dir = vhtest::ScratchDir("bytecode_error");
    GameData_WriteFileAtomically(dir / "game.win", vmasm::BuildGame({"push.v self.q\npop.v.v global.never", "", ""}, {}));
    const e2etest::ChildRun r =
        e2etest::RunSelf("VH_BYTECODE_GAME='" + (dir / "game.win").string() + "'", "BytecodeErrorChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("of Create Event for object obj_vm:\nVariable obj_vm.q(100000, -2147483648) not set before reading it.\nat unit_0"),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace VH_UNITY_ID
