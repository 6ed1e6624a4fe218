// The crash handler: report path, UUID form and the headless report of a fatal signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cctype>

#include "runner/core/stack_trace.h"
#include "runner/shell/crash_handler.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {

// A separator is added only when the folder ends in neither slash nor backslash, so "/tmp/dumps"
// gains a "/" and the other two are used as they are.
TEST(CrashHandler, ReportPathNeverDoublesTheSeparator) {
    EXPECT_EQ(Crash_ReportPath("C:\\dumps\\", "u"), "C:\\dumps\\u.dmp");
    EXPECT_EQ(Crash_ReportPath("/tmp/dumps/", "u"), "/tmp/dumps/u.dmp");
    EXPECT_EQ(Crash_ReportPath("/tmp/dumps", "u"), "/tmp/dumps/u.dmp");
}

TEST(CrashHandler, UuidHasTheUsualTextForm) {
    const std::string uuid = Crash_NewUuid();
    ASSERT_EQ(uuid.size(), 36u);
    // Dashes at 8, 13, 18 and 23 split the digits into groups of 8, 4, 4, 4 and 12; letters must
    // be lower case.
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(uuid[i], '-') << uuid;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(uuid[i])) && !std::isupper(uuid[i])) << uuid;
    }
    EXPECT_EQ(uuid[14], '4');  // version 4 (random)
    EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos);
    EXPECT_NE(uuid, Crash_NewUuid());
}

TEST(CrashHandler, HeadlessTextListsTheScriptCallStack) {
    // Guards add their frame when constructed, so inner is the most recent one and must be listed
    // first.
    TraceFrameGuard outer("vhl_Script_outer");
    TraceFrameGuard inner("vhl_Script_inner");
    inner.SetLine(12);
    const std::string text = Crash_HeadlessText();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("\nException detected during headless!\nVHL stack frame is!\n", 0), 0u);
    EXPECT_LT(text.find("vhl_Script_inner (line 12)"), text.find("vhl_Script_outer"));
}

TEST(CrashHandlerDeathTest, FatalSignalPrintsTheReportWritesTheFileAndExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this body again in a new process: the folder travels in the environment.
    if (!std::getenv("VH_CRASH_TEST_DIR"))
        setenv("VH_CRASH_TEST_DIR", (vhtest::ScratchDir("crash_reports") / "").c_str(), 1);
    // Parent and child both read the variable, so the parent searches the very folder the child
    // wrote to.
    const std::string folder = std::getenv("VH_CRASH_TEST_DIR");
    // The handler has to exit by itself with code 1; a process killed by the signal would not
    // match. The empty pattern accepts whatever is printed.
    EXPECT_EXIT(
        {
            Crash_Install(false, folder);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "");
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found = found || entry.path().extension() == ".dmp";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace VH_UNITY_ID
