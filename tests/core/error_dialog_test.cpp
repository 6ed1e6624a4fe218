// The dialog text layout, the fallback without a dialog and the native-debugger test.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/window/messages.h"
#include "runner/core/error_dialog.h"
#include "tests/shell/console_capture.h"

namespace VH_UNITY_ID {

namespace {
// The line of underscores that opens each dialog text, also when the message is empty or null.
const std::string kRule = "\r\n" + std::string(43, '_') + "\r\n";
}

// A tab becomes seven spaces. A pair of CR and LF in either order, or one of them alone, becomes
// one CR LF, while two LF in a row remain two line ends.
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
    // Each tab grows sevenfold, 2000 characters to 14000, so an output sized at twice the input
    // would be too small.
    std::string tabs(2000, '\t');
    EXPECT_EQ(Error_DialogText(tabs.c_str()), kRule + std::string(14000, ' '));
}

// Without a box the runtime error's own line is the one place the text is printed.
TEST(ErrorDialog, WithoutMessageBoxesTheErrorLineAloneCarriesTheText) {
    shelltest::ConsoleCapture console;
    ErrorDialog_SetHandler(nullptr);
    // With no handler the result is 0, the same as Ignore, even though ignoring is not allowed
    // here. Error_ShowDialog likewise answers false.
    EXPECT_EQ(ErrorDialog_Show({"no display here", false}), 0);
    EXPECT_FALSE(Error_ShowDialog("again", true));
    EXPECT_FALSE(console.Contains("no display here"));
    EXPECT_FALSE(console.Contains("again"));
}

TEST(ErrorDialog, TracerPidLine) {
    // A tracer number of 0 means that nothing traces the process, and a status text without the
    // line counts the same.
    EXPECT_FALSE(Debugger_TracerInStatus("Name:\tx\nTracerPid:\t0\nUid:\t1\n"));
    EXPECT_TRUE(Debugger_TracerInStatus("Name:\tx\nTracerPid:\t4321\n"));
    EXPECT_FALSE(Debugger_TracerInStatus("Name:\tx\n"));
    EXPECT_FALSE(Debugger_IsAttached());  // tests do not run under a tracer
}

namespace {
// The box as a user drives it: the buttons chosen in turn, and what each round showed.
std::vector<int> g_choices;
std::vector<ErrorDialogParams> g_rounds;
// Kept as strings of their own, because choosing Clear changes the text between rounds of one
// dialog.
std::vector<std::string> g_shownTexts;
// Plays the next scripted choice. When the script runs out it answers Abort, which ends the
// dialog, so a test that expects too few rounds fails instead of looping forever.
int ScriptedBox(const ErrorDialogParams& shown) {
    g_rounds.push_back(shown);
    g_shownTexts.emplace_back(shown.text);
    if (g_choices.empty()) return kErrorDialogAbort;
    const int next = g_choices.front();
    g_choices.erase(g_choices.begin());
    return next;
}

class ErrorDialogBox : public ::testing::Test {
protected:
    void SetUp() override {
        // The clipboard functions of SDL need its video part. A failed assertion here makes gtest
        // skip the test body.
        ASSERT_TRUE(Platform_InitVideo());
        g_rounds.clear();
        g_shownTexts.clear();
        ErrorDialog_SetHandler(ScriptedBox);
    }
    void TearDown() override { ErrorDialog_SetHandler(nullptr); }
    static int Show(std::vector<int> choices, const char* text, bool allowIgnore) {
        g_choices = std::move(choices);
        return ErrorDialog_Show({text, allowIgnore});
    }
    // SDL hands out an allocated string that has to go back through SDL_free, so the text is
    // copied first.
    static std::string Clipboard() {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }
};

TEST_F(ErrorDialogBox, AbortAndIgnoreEndTheDialog) {
    // Result 1 means abort and 0 means carry on. Closing the box counts as Ignore where that is
    // allowed and as Abort where it is not.
    const struct {
        std::vector<int> choices;
        bool allowIgnore;
        int result;
    } cases[] = {
        {{kErrorDialogAbort}, false, 1},
        {{kErrorDialogAbort}, true, 1},
        {{kErrorDialogIgnore}, true, 0},
        {{kErrorDialogIgnore}, false, 1},  // not offered: cannot mean Ignore
        {{2}, true, 0},                    // closed without a choice
        {{2}, false, 1},
    };
    for (const auto& c : cases) {
        g_rounds.clear();
        // Show takes the choices by value, so using them up in the box leaves the table row intact
        // for the message.
        EXPECT_EQ(Show(c.choices, "boom", c.allowIgnore), c.result) << c.choices[0] << " " << c.allowIgnore;
        ASSERT_EQ(g_rounds.size(), 1u);
        EXPECT_EQ(g_rounds[0].allowIgnore, c.allowIgnore);  // Ignore is offered only when allowed
    }
}

TEST_F(ErrorDialogBox, CopyPutsTheTextOnTheClipboardUntilClearDropsIt) {
    ASSERT_EQ(SDL_SetClipboardText("before"), 0);
    // Copy does not end the dialog: the box comes up again and takes the Abort that follows.
    EXPECT_EQ(Show({kErrorDialogCopy, kErrorDialogAbort}, "ERROR añ€", false), 1);
    EXPECT_EQ(Clipboard(), "ERROR añ€");

    ASSERT_EQ(SDL_SetClipboardText("before"), 0);
    g_shownTexts.clear();
    // Clear swaps the text for a single space, which the next two rounds show. The Copy after it
    // leaves the clipboard as it was, which is why "before" is put there first.
    EXPECT_EQ(Show({kErrorDialogClear, kErrorDialogCopy, kErrorDialogIgnore}, "ERROR again", true), 0);
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_EQ(g_shownTexts, (std::vector<std::string>{"ERROR again", " ", " "}));
}

TEST_F(ErrorDialogBox, NoBoxToShowCountsAsIgnoreAndPrintsNothing) {
    shelltest::ConsoleCapture console;
    // A handler result of -1 says that no box could be shown. It gives 0 even with Ignore not
    // allowed, unlike a box that the user closes.
    EXPECT_EQ(Show({-1}, "nowhere to show", false), 0);
    EXPECT_FALSE(console.Contains("nowhere to show"));
}
}  // namespace
}  // namespace VH_UNITY_ID
