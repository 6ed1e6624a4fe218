// The dialog text layout, the fallback without a dialog and the native-debugger test.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/error_dialog.h"
#include "tests/shell/console_capture.h"

namespace {
const std::string kRule = "\r\n" + std::string(43, '_') + "\r\n";
}

TEST(ErrorDialogText, RuleTabsAndLineEnds) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"", kRule},
        {"a\tb", kRule + "a       b"},
        {"one\r\ntwo\n\rthree\nfour\rfive", kRule + "one\r\ntwo\r\nthree\r\nfour\r\nfive"},
        {"x\n\ny", kRule + "x\r\n\r\ny"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error_DialogText(c.in), c.out) << c.in;
    EXPECT_EQ(Error_DialogText(nullptr), kRule);
}

TEST(ErrorDialogText, ManyTabsGrowPastTwiceTheLength) {
    std::string tabs(2000, '\t');
    EXPECT_EQ(Error_DialogText(tabs.c_str()), kRule + std::string(14000, ' '));
}

TEST(ErrorDialog, WithoutMessageBoxesTheTextGoesToTheConsole) {
    shelltest::ConsoleCapture console;
    ErrorDialog_SetHandler(nullptr);
    EXPECT_EQ(ErrorDialog_Show({"no display here", false}), 0);
    EXPECT_TRUE(console.Contains("no display here"));
    EXPECT_FALSE(Error_ShowDialog("again", true));
}

TEST(ErrorDialog, TracerPidLine) {
    EXPECT_FALSE(Debugger_TracerInStatus("Name:\tx\nTracerPid:\t0\nUid:\t1\n"));
    EXPECT_TRUE(Debugger_TracerInStatus("Name:\tx\nTracerPid:\t4321\n"));
    EXPECT_FALSE(Debugger_TracerInStatus("Name:\tx\n"));
    EXPECT_FALSE(Debugger_IsAttached());  // tests do not run under a tracer
}
