/*
 * Prints through the main, debug and dummy consoles and checks what arrives in output files, in
 * the captured lines, on stdout or on stderr. The console switches are process-wide, so the
 * fixture resets them after a test and a test may leave stdout off or a file set. File tests allow
 * the scratch folder first, then set the output file, print, and read the file back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/files/file_allow_list.h"
#include "tests/shell/file_fixture.h"
#include "tests/shell/console_capture.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {
// Output files pass the sandbox: the tests' scratch folders are allowed like any named folder.
std::filesystem::path AllowedScratch(const char* name) {
    auto dir = vhtest::ScratchDir(name);
    FileAllowList_Add(FileAllowList_Write(), dir.c_str(), true);
    return dir;
}

// Restores the process-wide console settings after each test.
class Consoles : public vhtest::FileWorld {
protected:
    void SetUp() override {
        FileWorld::SetUp();
        Win32_GetSavePrePend();  // its one-time report line stays out of the captured lines
    }
    void TearDown() override {
        FileWorld::TearDown();
        vhtest::ResetConsoleSettings();
    }
};
}  // namespace

TEST_F(Consoles, OutputFileReceivesEveryMainConsoleLine) {
    const auto dir = AllowedScratch("console_output");
    const auto main = dir / "out.txt";
    const auto debug = dir / "debug.txt";
    Console_SetStdoutOutput(false);
    Console_SetOutputFile(kConsoleFileOutput, main.c_str());
    Console_SetOutputFile(kConsoleFileDebugOutput, debug.c_str());
    // Both ways of printing to the main console must land in one file in call order, while debug
    // lines go to their own file.
    Console_Printf("one %d\n", 1);
    Console_Main().Output("two\n");
    Console_PrintfDebug("debug %s\n", "line");
    Console_Debug().Output("%s", "more debug\n");
    Console_Printf("three\n");
    // The output is still set while the file is read, so text held back in a buffer would fail
    // here.
    EXPECT_EQ(ReadFile(main), "one 1\ntwo\nthree\n");
    EXPECT_EQ(ReadFile(debug), "debug line\nmore debug\n");

    Console_SetOutputFile(kConsoleFileOutput, nullptr);
    Console_Printf("not in the file\n");
    EXPECT_EQ(ReadFile(main), "one 1\ntwo\nthree\n");
}

TEST_F(Consoles, DummyIsSilentUntilDebugOutputTurnsItIntoAMainConsole) {
    const auto file = AllowedScratch("console_dummy") / "out.txt";
    Console_SetStdoutOutput(false);
    Console_SetOutputFile(kConsoleFileOutput, file.c_str());
    shelltest::ConsoleCapture capture;
    EXPECT_TRUE(Console_Dummy().Query());
    Console_Dummy().Output("silent\n");
    EXPECT_TRUE(capture.Taken().empty());
    // The switch is not retroactive: "silent" is not replayed, and the file ends up with "start-up
    // 7" alone.
    Console_SetDummyPrints(true);
    Console_Dummy().Output("start-up %d\n", 7);
    EXPECT_EQ(capture.Taken(), std::vector<std::string>{"start-up 7\n"});
    EXPECT_EQ(ReadFile(file), "start-up 7\n");
}

TEST_F(Consoles, NullFormatPrintsANewLineAndLongLinesAreCut) {
    shelltest::ConsoleCapture capture;
    Console_SetStdoutOutput(false);
    const char* none = nullptr;
    // A null format is the case under test; clang would refuse a non-literal one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    Console_Main().Output(none);
#pragma GCC diagnostic pop
    // 5000 characters exceed both limits: the main console keeps 4095 and the debug console 1023,
    // one less than 4096 and 1024.
    const std::string longLine(5000, 'x');
    Console_Printf("%s", longLine.c_str());
    Console_PrintfDebug("%s", longLine.c_str());
    const auto lines = capture.Taken();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\n");
    EXPECT_EQ(lines[1].size(), 4095u);
    EXPECT_EQ(lines[2].size(), 1023u);
}

TEST_F(Consoles, StdoutFoldsLineEndPairs) {
    testing::internal::CaptureStdout();
    // The second character of a pair survives: "\r\n" after a becomes "\n", "\n\r" after b becomes
    // "\r", and the final lone "\n" stays.
    Console_Printf("a\r\nb\n\rc\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nb\rc\n");
}

TEST_F(Consoles, DebugStringGoesToStderr) {
    Console_SetStdoutOutput(false);
    Console_SetDebugStringOutput(true);
    testing::internal::CaptureStderr();
    Console_PrintfDebug("to the debug stream\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the debug stream\n");
}

TEST_F(Consoles, RelativeOutputNameLandsInTheSaveAreaAndRefusedPathsWriteNothing) {
    Console_SetStdoutOutput(false);
    Console_SetOutputFile(kConsoleFileOutput, "runner.log");
    Console_Printf("kept\n");
    // Naming a refused path also lets go of the previous file: "refused" must not be appended to
    // runner.log either.
    Console_SetOutputFile(kConsoleFileOutput, (root / "outside" / "x.log").c_str());
    Console_Printf("refused\n");
    Console_SetOutputFile(kConsoleFileOutput, nullptr);
    Console_SetStdoutOutput(true);
    EXPECT_EQ(ReadFile(SaveFolder() / "runner.log"), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(root / "outside" / "x.log"));
}
}  // namespace VH_UNITY_ID
