// The "Log" window and its console: the log's tail, commands run from the command line typed into
// the overlay, their history and name completion.
#include <imgui.h>

#include <string>

#include "runner/assets/resource_families.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/engine_exception.h"
#include "runner/core/game_options_state.h"
#include "runner/debug/overlay/console_command.h"
#include "runner/debug/overlay/log_text.h"
#include "runner/debug/overlay/overlay_windows.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "tests/debug/overlay_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;

// A built-in that fails by throwing. The console is expected to print the short message with the
// two call stack lines directly below it, so the longer message must not appear between them.
void F_TestThrow(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    QBVHLException_Throw("it broke", "it broke badly", "scr_test", 3, {"scr_test (line 3)", "scr_caller (line 9)"});
}

const BuiltinVarRegistrar kRows[] = {BuiltinVar_RegisterGlobals};

class LogConsole : public OverlayLoop {
protected:
    // The base SetUp empties the built-in table and refills it with the Misc rows, so the script
    // built-ins and the throwing one have to be registered after it.
    void SetUp() override {
        OverlayLoop::SetUp();
        for (const NamedHandler& row : ScriptBuiltins()) Builtin_Register(row.name, row.handler, -1);
        Builtin_Register("test_throw", F_TestThrow, 0);
        BuiltinVar_FreeTable();
        BuiltinVar_SetRegistrars(kRows);
        BuiltinVar_InitTable();
        // Shown without the 0x4 bit: the UI gets built, while the tests that type into the Log
        // window add its bit themselves.
        Core_State().options.debugFlags = kDebugOverlayShown;
        Tick(2);  // the UI (and with it the console hook) exists
        log_ = static_cast<VHLogWindow*>(DebugWindows_Find(0x4));
        ASSERT_NE(log_, nullptr);
        // The window object belongs to the overlay and not to this fixture, so history, input line
        // and completion state left by an earlier test are wiped by hand.
        log_->history.clear();
        log_->input[0] = '\0';
        log_->popupOpen = false;
        log_->chosen = log_->current = log_->completedLength = log_->historyCursor = -1;
        LogText_Clear();
    }
    void TearDown() override {
        BuiltinVar_FreeTable();
        OverlayLoop::TearDown();
    }
    // Runs a line without going through the UI. The splitter takes a writable buffer and hands
    // back char pointers, so the literal is copied and the copy lives until the command has
    // finished.
    static void Run(const char* line) {
        std::string copy = line;
        std::vector<char*> words = DebugConsole_SplitWords(copy.data());
        DebugConsole_Execute(int(words.size()), words.data(), false);
    }
    void Type(const char* text) {
        TypeText(text);
        Tick();
    }
    // Two ticks per half, because a tick runs its frame before it drains SDL's queue: the first
    // picks the event up, the second runs a frame that can see it.
    void Press(SDL_Scancode key) {
        Key(key, true);
        Tick(2);
        Key(key, false);
        Tick(2);
    }
    VHLogWindow* log_ = nullptr;
};

// Appends 103 lines of 99 characters and a newline, 10,300 bytes, so that the oldest have to give
// way. A size divisible by 100 then shows that no line was cut in the middle.
TEST_F(LogConsole, TheLogDropsWholeLinesFromItsStart) {
    std::string line(99, 'x');
    for (int i = 0; i < 103; ++i) {
        line[0] = char('A' + i % 26);
        LogText_Append((line + "\n").c_str());
    }
    const std::string text = LogText_Get();
    EXPECT_LE(text.size(), kLogTextMax);
    EXPECT_EQ(text.size() % 100, 0u) << "only whole lines";
    EXPECT_EQ(text.back(), '\n');
    // The last line starts 100 bytes before the end; i = 102 gave it 'A' + 24, a 'Y'.
    EXPECT_EQ(text[text.size() - 100], char('A' + 102 % 26)) << "the newest line is kept";

    LogText_Clear();
    LogText_Append("ab\r\ncd\r\n");
    LogText_Append(std::string(kLogTextMax - 5, 'y').c_str());  // 3 too many: "ab" and its CR LF go
    EXPECT_EQ(LogText_Get().rfind("cd\r\n", 0), 0u) << "a CR LF pair ends one line";
}

TEST_F(LogConsole, CommandsPrintTheirResultsAndErrorsIntoTheLog) {
    // The 62.5 is 1,000,000 / 16,000, from the fixture's frames of 16,000 microseconds. The quotes
    // round the message are gone once it is printed.
    const struct {
        const char* line;
        const char* printed;
    } kCases[] = {
        {"show_debug_message \"hi there\"", "hi there\n"},
        {"fps_real", "62.5"},
        {"nope", "ERROR : unknown command \"nope\"\n"},
        {"test_throw", "ERROR : it broke\nscr_test (line 3)\nscr_caller (line 9)\n"},
    };
    // Clearing the log per case keeps a match from coming out of an earlier case's output.
    for (const auto& c : kCases) {
        LogText_Clear();
        Run(c.line);
        EXPECT_NE(LogText_Get().find(c.printed), std::string::npos) << c.line << " printed:\n" << LogText_Get();
    }
}

// The blanks at both ends and the double blank before 12 make no empty words, hence three. The
// quotes stay on the second word for the code that evaluates the arguments.
TEST(ConsoleWords, QuotedPartsKeepTheirSpacesAndQuotes) {
    char line[] = "  show_debug_message \"hi  there\"  12 ";
    const std::vector<char*> words = DebugConsole_SplitWords(line);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_STREQ(words[0], "show_debug_message");
    EXPECT_STREQ(words[1], "\"hi  there\"");
    EXPECT_STREQ(words[2], "12");
}

TEST_F(LogConsole, TypedCommandsRunAndTheirHistoryComesBackWithUp) {
    Core_State().options.debugFlags = kDebugOverlayShown | 0x4;
    Tick(3);  // the window appears and its input box takes the keyboard
    Press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(log_->history.empty()) << "an empty line adds nothing";
    Type("fps_real");
    Press(SDL_SCANCODE_RETURN);
    Type("nope");
    Press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(log_->history.size(), 2u);
    EXPECT_NE(LogText_Get().find(">nope\nERROR : unknown command \"nope\"\n"), std::string::npos) << LogText_Get();
    // Up starts at the newest entry and goes one back per press: nope, then fps_real.
    Press(SDL_SCANCODE_UP);
    EXPECT_STREQ(log_->input, "nope");
    Press(SDL_SCANCODE_UP);
    EXPECT_STREQ(log_->input, "fps_real");
}

// Enter and Backspace pressed and let go between two frames still reach the input box.
TEST_F(LogConsole, KeysTappedWithinOneFrameReachTheConsole) {
    Core_State().options.debugFlags = kDebugOverlayShown | 0x4;
    Tick(3);
    const auto tap = [&](SDL_Scancode key) {
        Key(key, true);
        Key(key, false);
        Tick(3);
    };
    Type("fps_rea");
    tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_STREQ(log_->input, "fps_re");
    Type("al");
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(log_->history.size(), 1u);
    EXPECT_EQ(log_->history[0], "fps_real");
}

// Names starting with the word come first, the shorter ahead: show_debug_log has 14 characters,
// the two after it 18 each.
TEST_F(LogConsole, TabOffersNamesStartingWithTheWordFirstShortestFirst) {
    Core_State().options.debugFlags = kDebugOverlayShown | 0x4;
    Tick(3);
    Type("show_de");
    Press(SDL_SCANCODE_TAB);
    ASSERT_TRUE(log_->popupOpen);
    ASSERT_GE(log_->candidates.size(), 3u);
    EXPECT_EQ(log_->candidates[0], "show_debug_log");
    EXPECT_EQ(log_->candidates[1], "show_debug_message");
    EXPECT_EQ(log_->candidates[2], "show_debug_overlay");
    // Drops to false at the first name that does not start with show_de and is not raised again,
    // so a starting name further down fails the test.
    bool starting = true;
    for (const std::string& name : log_->candidates) {
        if (name.rfind("show_de", 0) != 0) starting = false;
        else EXPECT_TRUE(starting) << name << " after a name that does not start with the word";
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
