// OS facts, the OS rows of the built-in variable table and the network built-in.
#include "runner/sys/os_info.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/memory_manager.h"
#include "runner/shell/window.h"
#include "runner/sys/os_builtins.h"
#include "tests/support/reported.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;

// Finds a variable's row by name and calls its getter directly, with no instance and array index
// 0. The table must have been built with BuiltinVar_InitTable first. The checks are EXPECT because
// ASSERT returns without a value and so cannot be used in a function that returns double.
double ReadRow(const char* name) {
    const int32_t row = BuiltinVar_FindByName(name);
    EXPECT_GE(row, 0) << name;
    const BuiltinVariableEntry* entry = BuiltinVar_Row(row);
    EXPECT_NE(entry->getter, nullptr) << name;
    EXPECT_EQ(entry->setter, nullptr) << name;  // read-only
    RValue out{};
    EXPECT_TRUE(entry->getter(nullptr, 0, &out)) << name;
    EXPECT_EQ(out.kind, KIND_NUMBER) << name;
    return out.real;
}

TEST(OsInfo, VariableRowsReadTheFixedCodesTheKernelVersionAndTheClientSize) {
    BuiltinVar_InitTable();
    // The four sizes all differ, so a row that read the wrong pair or swapped width and height
    // would show. The browser rows must give the second pair, 800 by 600.
    Window_SetSizesForTest(640, 480, 800, 600);
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(ReadRow("os_type"), 0);
    EXPECT_EQ(ReadRow("os_device"), -1);
    EXPECT_EQ(ReadRow("os_browser"), -1);
    // The expected value comes from the running kernel's own release text, so the test is not
    // bound to one machine.
    EXPECT_EQ(ReadRow("os_version"), OS_ParseVersion(name.release));
    EXPECT_GT(ReadRow("os_version"), 0);
    EXPECT_EQ(ReadRow("browser_width"), 800);
    EXPECT_EQ(ReadRow("browser_height"), 600);
    // The sizes outlive this test, so they are set back to zero for the tests that follow.
    Window_SetSizesForTest(0, 0, 0, 0);
    EXPECT_EQ(OS_GetType(), 0);
}

// The major number goes in the upper 16 bits and the minor in the lower: 5.15 gives 5 * 65536 +
// 15, which is 0x5000F, and the rest of the text is ignored. A missing or unreadable minor counts
// as 0, so "3.x" gives 0x30000. A major too large for 32 bits gives 0 as a whole.
TEST(OsInfo, VersionIsMajorShiftedSixteenOrMinor) {
    struct Case {
        const char* release;
        int32_t expected;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", 0x60001}, {"5.15.153.1-microsoft-standard-WSL2", 0x5000F},
        {"4", 0x40000},              {"3.x", 0x30000},
        {"", 0},                     {"abc", 0},
        {nullptr, 0},                {"99999999999.1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(OS_ParseVersion(c.release), c.expected) << (c.release ? c.release : "null");
}

TEST(OsInfo, EnvironmentVariableIsACopyOrNull) {
    ::setenv("VH_OS_TEST_VALUE", "grün", 1);
    char* value = OS_GetEnvironmentVariable("VH_OS_TEST_VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "grün");
    // The caller owns the returned copy and releases it with VH_FREE.
    VH_FREE(value);
    ::unsetenv("VH_OS_TEST_VALUE");
    EXPECT_EQ(OS_GetEnvironmentVariable("VH_OS_TEST_VALUE"), nullptr);
    EXPECT_EQ(OS_GetEnvironmentVariable(nullptr), nullptr);
}

using OsBuiltinsTest = systest::SystemRowsTest;

// The attempt kind is checked but does not change the answer: no argument and kinds 0 to 3 all
// give the system's state. Network_GetStatus reports the same state as 2 or 0.
TEST_F(OsBuiltinsTest, NetworkConnectedAnswersFromTheSystemForEveryAttemptKind) {
    const double connected = OS_IsNetworkConnected() ? 1 : 0;
    RValue r = Call("os_is_network_connected");
    EXPECT_EQ(r.kind, KIND_BOOL);
    EXPECT_EQ(r.real, connected);
    for (double attempt : {0, 1, 2, 3}) EXPECT_EQ(Call("os_is_network_connected", {Num(attempt)}).real, connected);
    EXPECT_EQ(Network_GetStatus(0), connected ? 2 : 0);
}

TEST_F(OsBuiltinsTest, NetworkConnectedRefusesOtherAttemptKinds) {
    // 4 and -1 lie directly outside the accepted range of 0 to 3.
    for (int attempt : {7, 4, -1}) {
        RValue r;
        EXPECT_EQ(vhtest::Reported([&] { r = Call("os_is_network_connected", {Num(attempt)}); }),
                  "os_is_network_connected called with unsupported attempt_connection parameter (" +
                      std::to_string(attempt) + ")\n");
        EXPECT_EQ(r.real, 0);
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
