/*
 * Tests the splitting of launch arguments, the joining of the working folder, and game_change with
 * a real second process. The launch tests start this same program again with a filter that picks
 * GameChangeChild.Runs, and VH_GAME_CHANGE_CHILD tells that child how to behave. The parent then
 * compares the recorded exit code, the shutdown count, the shared block and the file the child
 * wrote into the scratch folder. Exits are recorded instead of carried out in the parent, so a
 * test goes on after Runner_GameChange returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/shell/game_change.h"
#include "runner/core/base/shared_runner_block.h"
#include "tests/shell/console_capture.h"
#include "tests/shell/runner_block_fixture.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;
using shelltest::RecordedExit;

namespace {

// Quotes group text and are dropped, even in the middle of a word: x"y z"w is one argument, xy zw.
// An empty pair still yields an empty argument, and an unclosed quote runs to the end of the text.
// Shell characters are ordinary text.
TEST(GameChangeArguments, SplitOnWhiteSpaceWithQuotesGrouping) {
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-game a.win", {"-game", "a.win"}},
        {"  -game    a.win  ", {"-game", "a.win"}},
        {"-game \"my game/a b.win\" -debugoutput", {"-game", "my game/a b.win", "-debugoutput"}},
        {"x\"y z\"w", {"xy zw"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"$(id) `id` ; touch x | cat > y", {"$(id)", "`id`", ";", "touch", "x", "|", "cat", ">", "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(GameChange_SplitArguments(c.text), c.expected) << c.text;
    EXPECT_TRUE(GameChange_SplitArguments(nullptr).empty());
}

// The current folder stays in front even when the second part starts with a slash, so "/next"
// gives /games/next and not /next. One slash stands at the join whichever side brings it, and a
// trailing slash is kept.
TEST(GameChangeArguments, TheWorkingDirectoryIsAppendedToTheCurrentFolder) {
    EXPECT_EQ(GameChange_WorkingFolder("/games", ""), "/games");
    EXPECT_EQ(GameChange_WorkingFolder("/games", nullptr), "/games");
    EXPECT_EQ(GameChange_WorkingFolder("/games", "next"), "/games/next");
    EXPECT_EQ(GameChange_WorkingFolder("/games/", "next/"), "/games/next/");
    EXPECT_EQ(GameChange_WorkingFolder("/games", "/next"), "/games/next");
}

// The new runner as game_change starts it: this program again, run only as the child of the tests
// below. "show" counts its first frame and records what it inherited in its working folder; "fail"
// ends with code 3 before any frame.
TEST(GameChangeChild, Runs) {
    const char* mode = std::getenv("VH_GAME_CHANGE_CHILD");
    if (!mode) GTEST_SKIP() << "runs as the child of GameChange tests";
    SharedRunnerBlock_Init();
    // _Exit ends the child at once, without the rest of the gtest run, so the parent sees exactly
    // this code.
    if (std::string(mode) == "fail") std::_Exit(3);
    const SharedRunnerBlock* b = Runner_SharedBlock();
    // The temporary stream closes at the end of this statement. That matters because _Exit below
    // does not flush open C++ streams. The name is relative, so the file lands in the working
    // folder the parent chose.
    std::ofstream("inherited.txt") << SharedRunnerBlock_IsInherited() << ' ' << b->windowWidth << ' '
                                   << int(b->fullscreenRequested) << ' ' << (b->nextRunnerThread == uint32_t(::getpid()))
                                   << ' ' << (std::getenv(kRunnerBlockVariable) != nullptr);
    // Raising the count comes after the file is written, because the parent may go on and read the
    // file once it sees a first frame.
    SharedRunnerBlock_CountShownWindow();
    std::_Exit(0);
}

class GameChangeTest : public shelltest::RunnerBlockTest {
protected:
    void SetUp() override {
        RunnerBlockTest::SetUp();
        m_shutdowns = 0;
        // The real shutdown is swapped for a counter and the earlier one kept for TearDown. The
        // counter is static, so the lambda reaches it without a capture; SetUp clears it because
        // it outlives each test object.
        m_previous = GameChange_SetShutdown([] { ++m_shutdowns; });
        m_folder = vhtest::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        GameChange_SetShutdown(m_previous);
        ::unsetenv("VH_GAME_CHANGE_CHILD");
        RunnerBlockTest::TearDown();
    }
    // The scratch folder as a working directory relative to the current folder.
    std::string Relative() const { return fs::relative(m_folder, fs::current_path()).string(); }
    // Limits the child to the named test, so it does not run the launch tests itself and start
    // further runners.
    static std::string Filter(const char* test) { return std::string("--gtest_filter=") + test; }

    static inline int m_shutdowns = 0;
    GameChangeShutdown m_previous = nullptr;
    fs::path m_folder;
};

TEST_F(GameChangeTest, TheNewRunnerInheritsTheBlockAndItsFirstFrameEndsThisOne) {
    shelltest::ConsoleCapture console;
    SharedRunnerBlock* b = Runner_SharedBlock();
    b->windowWidth = 777;
    b->fullscreenRequested = 1;  // exclusive: leaves it for a borderless window first
    // The count is compared with its value at this point, so the test does not depend on it
    // starting at zero.
    const int32_t before = SharedRunnerBlock_HandOverCount();
    ::setenv("VH_GAME_CHANGE_CHILD", "show", 1);
    Runner_GameChange(Relative().c_str(), Filter("GameChangeChild.Runs").c_str());

    EXPECT_EQ(RecordedExit(), 0) << console.Text();
    EXPECT_EQ(m_shutdowns, 1);
    EXPECT_EQ(SharedRunnerBlock_HandOverCount(), before + 1);
    EXPECT_NE(b->nextRunnerThread, 0u);
    EXPECT_TRUE(console.Contains("Setting workingdir to " + fs::current_path().string() + "/" + Relative() + "\n"))
        << console.Text();
    EXPECT_TRUE(console.Contains("WARNING: game_change() called while in full-screen mode!")) << console.Text();
    std::ifstream in(m_folder / "inherited.txt");
    std::string seen;
    // The child wrote five values on one line. The fourth is 1 when nextRunnerThread equals the
    // child's own process id, and the last is 0 when the block's variable is no longer in its
    // environment.
    std::getline(in, seen);
    EXPECT_EQ(seen, "1 777 1 1 0");  // inherited, the record, still fullscreen, released, variable gone
}

// A child that fails passes its own code on, here 3. A child that ends with 0 but showed no frame
// must not look like success, so this runner exits with 1.
TEST_F(GameChangeTest, ANewRunnerThatEndsBeforeAFrameEndsThisOneWithItsFailure) {
    shelltest::ConsoleCapture console;
    const struct {
        const char* mode;
        const char* parameters;
        int code;
    } cases[] = {
        {"fail", "GameChangeChild.Runs", 3},
        // Ends with 0 without a frame (no test matched): still no hand-over.
        {"show", "NoSuchTest.AtAll", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Cleared for each case, so a call that records no exit cannot pass on the code left by
        // the case before.
        RecordedExit() = -1;
        ::setenv("VH_GAME_CHANGE_CHILD", c.mode, 1);
        Runner_GameChange(Relative().c_str(), Filter(c.parameters).c_str());
        EXPECT_EQ(RecordedExit(), c.code);
        EXPECT_TRUE(console.Contains("game_change(): the new runner ended before showing a frame, exiting with " +
                                     std::to_string(c.code)))
            << console.Text();
    }
}

TEST_F(GameChangeTest, LaunchParametersNeverReachAShell) {
    ::setenv("VH_GAME_CHANGE_CHILD", "fail", 1);
    // The text is split into plain arguments, so ";", "touch" and "&&" reach the child as words
    // and it still ends with 3. A shell would have made x and y in the working folder.
    Runner_GameChange(Relative().c_str(), (Filter("GameChangeChild.Runs") + " ; touch x && touch y").c_str());
    EXPECT_EQ(RecordedExit(), 3);
    EXPECT_FALSE(fs::exists(m_folder / "x"));
    EXPECT_FALSE(fs::exists(m_folder / "y"));
}

TEST_F(GameChangeTest, AFailedStartKeepsTheGameRunningWithoutTheVariable) {
    shelltest::ConsoleCapture console;
    const int32_t before = SharedRunnerBlock_HandOverCount();
    Runner_GameChange((Relative() + "/no/such/folder").c_str(), "");
    EXPECT_TRUE(console.Contains("CreateProcess() failed with error code: 0x2\n")) << console.Text();
    // Still -1, the value for no recorded exit: when no process starts, this runner neither exits
    // nor shuts down.
    EXPECT_EQ(RecordedExit(), -1);
    EXPECT_EQ(m_shutdowns, 0);
    // A variable left in the environment would be inherited by whatever process is started next.
    EXPECT_EQ(std::getenv(kRunnerBlockVariable), nullptr);
    EXPECT_EQ(SharedRunnerBlock_HandOverCount(), before);
}

}  // namespace
}  // namespace VH_UNITY_ID
