// The kavrasto executable itself on tool-written games: exit codes, the start-up lines and "-exit".
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/shell/startup_fixture.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The executable lies in the build folder, one level above the test programs.
fs::path Kavrasto() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kavrasto"; }

struct Result {
    int code = -1;
    std::string output;
};

Result RunKavrasto(const std::string& arguments, const fs::path& dir) {
    const fs::path log = dir / "kavrasto_output.txt";
    // The graphics driver the real window loads keeps a few blocks to process exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + Kavrasto().string() + "' " + arguments + " > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

class KavrastoExe : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(Kavrasto())) GTEST_SKIP() << "no executable at " << Kavrasto();
    }
};

TEST_F(KavrastoExe, RunsTheWholeStartUpOnAFixture) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_run");
    const fs::path game = startuptest::WriteGame(dir / "game.win");
    const Result r = RunKavrasto("-headless -debugoutput debug.txt -game '" + game.string() + "'", dir);
    EXPECT_EQ(r.code, 0) << r.output;
    const size_t header = r.output.find("Get Header Information\n");
    const size_t fini = r.output.find("Fini\n");
    const size_t work = r.output.find("Do The Work\n");
    const size_t start = r.output.find("Run_Start\n");
    ASSERT_NE(start, std::string::npos) << r.output;
    EXPECT_LT(header, fini);
    EXPECT_LT(fini, work);
    EXPECT_LT(work, start);
}

TEST_F(KavrastoExe, FailuresExitWithOne) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_fail");
    Result r = RunKavrasto("-headless -game '" + (dir / "missing.win").string() + "'", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Unable to find game!!: "), std::string::npos) << r.output;

    startuptest::GameSpec spec;
    spec.functions = {{"no_such_fn", 0, 0}};
    r = RunKavrasto("-headless -game '" + startuptest::WriteGame(dir / "fn.win", spec).string() + "'", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Error on load\nUnable to find function no_such_fn\n"), std::string::npos) << r.output;
}

TEST_F(KavrastoExe, ExitStartsTheSecondGameOnce) {
    const fs::path dir = vhtest::ScratchDir("kavrasto_exit");
    const fs::path first = startuptest::WriteGame(dir / "first.win");
    const fs::path second = startuptest::WriteGame(dir / "second.win");
    const Result r = RunKavrasto("-headless -debugoutput debug.txt -game '" + first.string() + "' -exit '" + second.string() + "'", dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("RunnerLoadGame: " + first.string()), std::string::npos);
    const size_t again = r.output.find("RunnerLoadGame: " + second.string());
    ASSERT_NE(again, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("RunnerLoadGame: ", again + 1), std::string::npos);  // no third run
}

}  // namespace
