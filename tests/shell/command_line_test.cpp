// The argument splitter, the argument list and the option table.
#include <gtest/gtest.h>

#include "runner/core/game_options_state.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/command_line.h"
#include "runner/shell/game_options.h"
#include "runner/core/base/timing.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { Runner_GameFilePath().clear(); }
    // Parsed options reach into process-wide state, such as the dialogs, physics asserts and sleep
    // margin, so each is put back for later tests.
    void TearDown() override {
        Runner_GameFilePath().clear();
        Core_State().errors.showDialogs = true;
        Physics_RouteAssertsToErrors(false);
        Timing_SetSleepMargin(10);
        Core_State().options.commandLine = CommandLineOptions{};
    }
    // Puts a program path in front as argument 0, so counts and indexes in the tests are one
    // higher than the list passed in.
    static void Parse(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/opt/game/kavrasto");
        Runner_ParseArguments(arguments);
    }
};

TEST_F(CommandLineTest, SplitterDropsQuotesKeepsQuotedBlanksAndSkipsRepeatedSeparators) {
    // Runner_NextArgument also appends what it finds to the shared list, which the last check
    // compares as a whole.
    Runner_ArgumentListClear();
    const std::string line = "  run\t\t\"C:\\My Games\\data.win\"   -x\"y z\"  ";
    std::string argument;
    size_t position = Runner_NextArgument(0, line, &argument);
    EXPECT_EQ(argument, "run");
    EXPECT_EQ(line[position], '\t');  // the index just after the argument
    position = Runner_NextArgument(position, line, &argument);
    EXPECT_EQ(argument, "C:\\My Games\\data.win");
    position = Runner_NextArgument(position, line, &argument);
    // Quotes inside an argument join rather than split: -x"y z" is one argument with its blank
    // kept.
    EXPECT_EQ(argument, "-xy z");
    // Only blanks remain, so the scan ends at the line's length and adds no argument; a null
    // output is accepted.
    EXPECT_EQ(Runner_NextArgument(position, line, nullptr), line.size());
    EXPECT_EQ(Runner_ArgumentList(), (std::vector<std::string>{"run", "C:\\My Games\\data.win", "-xy z"}));
}

TEST_F(CommandLineTest, OverlongArgumentIsCutAt4095Characters) {
    const std::vector<std::string> parts = Runner_SplitCommandLine(std::string(5000, 'a') + " b");
    ASSERT_EQ(parts.size(), 2u);
    // The 905 characters past the limit are dropped, not carried into a second argument, so "b"
    // comes next.
    EXPECT_EQ(parts[0].size(), kArgumentMaxLength);
    EXPECT_EQ(parts[1], "b");
}

TEST_F(CommandLineTest, ArgumentListGrowsPastAHundredAndAnswersOutOfRangeWithEmptyText) {
    std::vector<std::string> many;
    for (int i = 0; i < 250; ++i) many.push_back("arg" + std::to_string(i));
    Parse(many);
    // 250 arguments and the program path. Valid indexes run from 0 to 250; 251 and -1 give empty
    // text.
    EXPECT_EQ(Runner_ParameterCount(), 251);
    EXPECT_EQ(Runner_ParameterString(0), "/opt/game/kavrasto");
    EXPECT_EQ(Runner_ParameterString(250), "arg249");
    EXPECT_EQ(Runner_ParameterString(251), "");
    EXPECT_EQ(Runner_ParameterString(-1), "");
}

TEST_F(CommandLineTest, ValuesAreConsumedAndListed) {
    // -profiledump takes two values here, the file and the number 7.
    Parse({"-game", "a.win", "-exit", "b.win", "-profiledump", "p.txt", "7", "-dir", "d", "-game", "c.win"});
    EXPECT_EQ(Runner_GameFilePath(), "c.win");  // the last value wins
    EXPECT_EQ(Runner_CommandLine().exitGame, "b.win");
    EXPECT_EQ(Runner_CommandLine().profileDumpFile, "p.txt");
    EXPECT_EQ(Runner_CommandLine().profileDumpValue, 7);
    EXPECT_EQ(Runner_CommandLine().dir, "d");
    // Consumed values stay in the list: the program path and 11 arguments make 12, with "-dir" at
    // index 8.
    EXPECT_EQ(Runner_ParameterCount(), 12);
    EXPECT_EQ(Runner_ParameterString(8), "-dir");
}

TEST_F(CommandLineTest, DebugOnlyWhileNoGameFileIsKnown) {
    Parse({"-debug"});
    EXPECT_TRUE(Runner_CommandLine().debug);
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000002u);
    EXPECT_TRUE(Physics_AssertsRoutedToErrors());

    // Order matters: -game has already set the path when -debug is read, so -debug has no effect.
    // Flags of 0 also show that the first parse's flags were cleared.
    Parse({"-game", "x.win", "-debug"});
    EXPECT_FALSE(Runner_CommandLine().debug);
    EXPECT_EQ(Core_State().options.debugFlags, 0u);

    // A path known before parsing blocks -debug just as -game does, while -audiodebug still sets
    // its own flag.
    Runner_GameFilePath() = "/opt/game/data.win";  // found beside the executable
    Parse({"-debug", "-audiodebug"});
    EXPECT_FALSE(Runner_CommandLine().debug);
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000010u);
}

TEST_F(CommandLineTest, MonitorValues) {
    const struct {
        const char* value;
        int monitor;
    } cases[] = {{"main", kMonitorMain}, {"span", kMonitorSpan}, {"2", 2}};
    // The two words map to their constants; other text such as "2" is read as the monitor number.
    for (const auto& c : cases) {
        Parse({"-wallpaper", "-monitor", c.value});
        EXPECT_EQ(Runner_CommandLine().wallpaperMonitor, c.monitor) << c.value;
        EXPECT_TRUE(Core_State().options.commandLine.liveWallpaper);
    }
}

TEST_F(CommandLineTest, SleepMarginZeroWinsOverTheIniFile) {
    Parse({"-sleepmargin", "0"});
    EXPECT_EQ(Timing_GetSleepMargin(), 0);
    // Zero is a valid margin, so a separate flag records that one was given.
    EXPECT_TRUE(Core_State().options.commandLine.sleepMarginGiven);
}

TEST_F(CommandLineTest, FlagsAreResetOnEveryParse) {
    Parse({"-noaudio", "-inawindow", "-oldexec", "-trace", "-noerrors", "-software"});
    EXPECT_TRUE(Runner_CommandLine().noAudio);
    EXPECT_TRUE(Runner_CommandLine().inAWindow);
    // -oldexec switches off a path that is on by default, so after the empty parse this must be
    // true again while the others are false.
    EXPECT_FALSE(Runner_CommandLine().newCodePath);
    EXPECT_TRUE(Core_State().options.commandLine.trace);
    EXPECT_FALSE(Core_State().errors.showDialogs);
    Parse({});
    EXPECT_FALSE(Runner_CommandLine().noAudio);
    EXPECT_FALSE(Runner_CommandLine().inAWindow);
    EXPECT_TRUE(Runner_CommandLine().newCodePath);
    EXPECT_FALSE(Core_State().options.commandLine.inAWindow);
}

}  // namespace
}  // namespace VH_UNITY_ID
