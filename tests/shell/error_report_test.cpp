// The report builder: header forms, trace texts, suppression, delivery and the game end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/engine_exception.h"
#include "runner/core/error_report.h"
#include "runner/core/stack_trace.h"
#include "runner/shell/window.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using errtest::ErrorState;
using errtest::g_dialogs;

namespace {
// An error ending posts the window's quit, which would stop the next test's message pump.
class ErrorReport : public ErrorState {
protected:
    void TearDown() override {
        ErrorState::TearDown();
        Window_ResetQuit();
    }
};

void RaiseFromScript() {
    TraceFrameGuard script("vhl_Script_scr_boom");
    script.SetLine(4);
    {
        TraceFrameGuard builtin("show_debug_message");
        // A line of -1 makes the trace print the bare name, without a "(line n)" part.
        builtin.frame()->line = -1;
        EXPECT_EQ(Error_TraceTexts(), (std::vector<std::string>{"show_debug_message", "vhl_Script_scr_boom (line 4)",
                                                                 "vhl_Object_obj_x_Step_0 (line 12)"}));
    }
    Error_Raise("Variable %s not set", "hp");
}
}  // namespace

// The header's event and object come from a dispatched event (tests/shell/dispatched_game_code_test).
TEST_F(ErrorReport, TraceListsTheMostRecentFrameFirstAndTheReportAsksToEnd) {
    TraceFrameGuard event("vhl_Object_obj_x_Step_0");
    event.SetLine(12);
    // The raise returns here instead of throwing, which is what lets the dialog and the flags be
    // checked.
    RaiseFromScript();
    EXPECT_STREQ(Error_LastText(), "Variable hp not set");
    EXPECT_TRUE(Core_State().errors.occurred);
    ASSERT_EQ(g_dialogs.size(), 1u);
    EXPECT_FALSE(g_dialogs[0].allowIgnore);  // Error_Raise always asks to end
}

TEST_F(ErrorReport, LineInformationGivesActionNumberAndSourceLine) {
    ErrorEventContext e;
    e.eventName = "Create Event";
    e.objectName = "obj_y";
    ErrorContext_SetEvent(e);
    ErrorCodeUnit unit;
    unit.name = "vhl_Object_obj_y_Create_0";
    unit.hasLines = true;
    // The action number is taken from the end of sourceName, so "_Create_7" reports action 7,
    // while the trace line shows the unit's name ending in "_0".
    unit.sourceName = "vhl_Object_obj_y_Create_7";
    unit.line = 3;
    unit.lineText = "x = y;";
    ErrorContext_SetCodeUnit(&unit);
    TraceFrameGuard frame("vhl_Object_obj_y_Create_0");
    Error_RaiseText("bad");
    EXPECT_EQ(LastError(), "ERROR in action number 7\nof Create Event for object obj_y:\nbad\n"
                           " at vhl_Object_obj_y_Create_0 (line 3) - x = y;\n");
    // The trailing 7 of a script's name is no action number, so the result is 1.
    unit.sourceName = "vhl_Script_scr_7";
    ErrorContext_SetCodeUnit(&unit);
    EXPECT_EQ(Error_ActionNumber(), 1);
}

TEST_F(ErrorReport, HeaderFormsByEventType) {
    // The type selects the form: -2 is room creation code, -1 a shader with stage 0 for vertex and
    // 1 for pixel, 100000 a time line whose number is the step, and 0 an ordinary object event.
    // The fatal forms carry no action number.
    struct Case {
        int type, number, stage;
        const char* expected;
    } cases[] = {
        {-2, 0, 0, "FATAL ERROR in Room Creation Code for room rm_start\n\n\nmsg\n"},
        {-1, 0, 0, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nmsg\n"},
        {-1, 0, 1, "FATAL ERROR in Pixel Shader compilation\n\nShaderName: sh_glow\n\n\nmsg\n"},
        {100000, 30, 0, "ERROR in action number 1\nat time step30 of time line tl_intro:\nmsg"},
        {0, 0, 0, "ERROR in action number 1\nof Create Event for object obj_z:\nmsg"},
    };
    // Each case fills in all the names, so the type alone decides which of them appear.
    for (const Case& c : cases) {
        ErrorEventContext e;
        e.type = c.type;
        e.number = c.number;
        e.shaderStage = c.stage;
        e.eventName = "Create Event";
        e.objectName = "obj_z";
        e.roomName = "rm_start";
        e.shaderName = "sh_glow";
        e.timeLineName = "tl_intro";
        ErrorContext_SetEvent(e);
        EXPECT_EQ(Error_Header("msg", 1), c.expected) << c.type;
    }
    // The limit of 32767 characters covers header and message together, so a 40000-character
    // message is cut.
    EXPECT_EQ(Error_Header(std::string(40000, 'x').c_str(), 1).size(), 0x7fffu);
}

TEST_F(ErrorReport, SuppressedRaiseOnlySetsTheFlagAndReturns) {
    // With the tables present a raise would normally throw; suppression takes precedence, so the
    // call returns and leaves only its own flag.
    Error_SetVariableTablesExist(true);
    Core_State().errors.suppressed = true;
    Error_Raise("hidden %d", 1);
    EXPECT_TRUE(Core_State().errors.whileSuppressed);
    EXPECT_FALSE(Core_State().errors.occurred);
    EXPECT_TRUE(g_dialogs.empty());
}

TEST_F(ErrorReport, TextIsNeverAFormatAndLongTextsAreCut) {
    // The text must be stored as it is: read as a format, "%s" and "%n" would use arguments that
    // do not exist.
    Error_RaiseText("100%s %n %d");
    EXPECT_STREQ(Error_LastText(), "100%s %n %d");
    Error_Raise("%s", std::string(5000, 'a').c_str());
    // A formatted message keeps 1023 characters, one less than 1024.
    EXPECT_EQ(std::string(Error_LastText()), std::string(1023, 'a'));
}

TEST_F(ErrorReport, WithVariableTablesTheReportIsThrownAndFramesUnwind) {
    Error_SetVariableTablesExist(true);
    bool caught = false;
    try {
        // The guard sits inside the try block so that unwinding removes its frame; the empty stack
        // trace below depends on that.
        TraceFrameGuard frame("vhl_Script_scr_a");
        Error_Raise("thrown");
    } catch (const QBVHLException& e) {
        caught = true;
        EXPECT_EQ(RValue_Kind(&e.Value()), uint32_t(KIND_OBJECT));
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(Core_State().exec.stackTrace, nullptr);
    EXPECT_FALSE(Core_State().errors.occurred);  // thrown, not delivered
    EXPECT_TRUE(g_dialogs.empty());
}

TEST_F(ErrorReport, BeforeTablesAnActiveGameEndsWithMinus400AndLaterReportsAreDropped) {
    // Ending the game shows in two places, the pending room change of -400 and the posted window
    // quit.
    Runner_SetGameActive(true);
    Error_Raise("first");
    EXPECT_TRUE(Core_State().errors.ending);
    EXPECT_EQ(Room_PendingChange(), -400);
    EXPECT_TRUE(Window_QuitPosted());
    // Cleared by hand so that the second raise would be noticed if it set the flag again.
    Core_State().errors.occurred = false;
    Error_Raise("second");
    EXPECT_STREQ(Error_LastText(), "first");
    EXPECT_FALSE(Core_State().errors.occurred);
    EXPECT_EQ(g_dialogs.size(), 1u);
    // Once the ending state is cleared, reports are accepted again and "third" replaces "first".
    Error_ClearEnding();
    Error_Raise("third");
    EXPECT_STREQ(Error_LastText(), "third");
}

TEST_F(ErrorReport, IgnorableReportsEndOnlyOnAbortOrTheAbortOption) {
    Runner_SetGameActive(true);
    // Passing false makes the report ignorable, so with the default answer the game goes on.
    Error_ShowAndRecord("soft", false);
    ASSERT_EQ(g_dialogs.size(), 1u);
    EXPECT_TRUE(g_dialogs[0].allowIgnore);
    EXPECT_FALSE(Core_State().errors.ending);

    errtest::g_dialogAnswer = 1;  // Abort
    Error_ShowAndRecord("soft", false);
    EXPECT_TRUE(Core_State().errors.ending);

    // Without a fresh state the ending flag left by the abort would already satisfy the last
    // check, and the option would prove nothing.
    Reset();
    Runner_SetGameActive(true);
    Core_State().options.game.errorsAbort = true;
    Error_ShowAndRecord("soft", false);
    EXPECT_FALSE(g_dialogs.back().allowIgnore);
    EXPECT_TRUE(Core_State().errors.ending);
}

TEST_F(ErrorReport, HeadlessOrNoErrorsShowsNoDialog) {
    // Mode 0 sets headless to true and mode 1 sets showDialogs to false. Either one suppresses
    // only the dialog: the error is still recorded with its text.
    for (int mode = 0; mode < 2; ++mode) {
        Reset();
        (mode == 0 ? Core_State().errors.headless : Core_State().errors.showDialogs) = mode == 0;
        Error_RaiseText("quiet");
        EXPECT_TRUE(g_dialogs.empty());
        EXPECT_TRUE(Core_State().errors.occurred);
        EXPECT_STREQ(Error_LastText(), "quiet");
    }
}
}  // namespace VH_UNITY_ID
