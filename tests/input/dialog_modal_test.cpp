// The modal dialogs and the input clearing of every dialog built-in, answered by a scripted host.
#include <gtest/gtest.h>

#include "runner/core/async/http_request.h"
#include "runner/core/runtime_errors.h"
#include "runner/input/interaction_builtins.h"
#include "tests/input/builtin_call.h"
#include "tests/input/input_fixture.h"
#include "tests/input/scripted_dialog_host.h"
#include "tests/support/console_capture.h"
#include "tests/support/event_reply.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace calltest;
using dialogtest::Cancel;
using dialogtest::Ok;

namespace {

// Runs the dialog built-ins by name against a host that gives scripted answers in order and
// records each dialog it shows in host.shown. Tests set the script first, make the calls, then
// compare the returned values with the recorded kind, prompt and default. The base fixture
// supplies fresh input state, which the input clearing test needs.
class ModalDialogs : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Empties the table first, so that the rows registered next are the only ones in it.
        Builtin_FreeTable();
        InteractionFunctions_Register();
    }
    void TearDown() override {
        // Runs before the host member is destroyed, so the queue is reset while the host still
        // exists.
        Dialog_ResetQueue();
        HttpRequests_FreeAll();
        Builtin_FreeTable();
        InputTest::TearDown();
    }
    dialogtest::ScriptedHost host;
};

TEST_F(ModalDialogs, GetStringShowsTheDefaultsTextFormAndCancelGivesEmpty) {
    // The answers are used in call order: the first get_string is cancelled, the second returns
    // "typed".
    host.Script({Cancel(), Ok("typed")});
    EXPECT_EQ(CallText("get_string", Args{}.Text("p").Number(42)), "");
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, DialogKind::Input);
    EXPECT_EQ(host.shown[0].text, "p");
    EXPECT_EQ(host.shown[0].defaultText, "42");
    EXPECT_EQ(CallText("get_string", Args{}.Number(1.5).Text("d")), "typed");
    EXPECT_EQ(host.shown[1].text, "1.50");  // the runtime's text form of a number
}

TEST_F(ModalDialogs, GetIntegerTakesTheLeadingNumberAndCancelSetsNoResult) {
    // Only the leading number counts: "12abc" gives 12, "abc" has none and gives 0, and "-2.5e1"
    // is read with its exponent as -25.
    host.Script({Ok("12abc"), Ok("abc"), Ok("-2.5e1"), Cancel()});
    EXPECT_EQ(CallNumber("get_integer", Args{}.Text("n").Number(0)), 12);
    EXPECT_EQ(CallNumber("get_integer", Args{}.Text("n").Number(0)), 0);
    EXPECT_EQ(CallNumber("get_integer", Args{}.Text("n").Number(0)), -25);
    // Uses Call because CallNumber would fail on an undefined result. The kind is what tells a
    // cancel from an answer that reads as 0.
    RValue cancelled = Call("get_integer", Args{}.Text("n").Number(0));
    EXPECT_EQ(RValue_Kind(&cancelled), uint32_t(KIND_UNDEFINED));
}

TEST_F(ModalDialogs, AnAnswerLongerThanTheBufferIsCut) {
    // The answer has to be longer than the buffer for this to test the cut, so raise 20000 if
    // kDialogTextCapacity ever grows past it.
    host.Script({Ok(std::string(20000, 'x'))});
    EXPECT_EQ(CallText("get_string", Args{}.Text("p").Text("")).size(), kDialogTextCapacity - 1);
}

TEST_F(ModalDialogs, QuestionsAnswerOneForYesAndSaySoOnTheConsole) {
    host.Script({Ok(), Cancel()});
    vhtest::ConsoleCapture console;
    EXPECT_EQ(CallNumber("show_question", {"Sure?"}), 1);
    EXPECT_EQ(CallNumber("show_question", {"Sure?"}), 0);
    EXPECT_EQ(console.Text(), "Finished dialog - IDOK\nFinished dialog - IDCANCEL\n");
    EXPECT_EQ(host.shown[0].kind, DialogKind::Question);
    EXPECT_EQ(host.shown[0].text, "Sure?");
}

TEST_F(ModalDialogs, ModalDialogsQueueAnEventMessageAndStopTheFramesProfiling) {
    // Drops messages left by earlier code, so that the drain below counts those of this test
    // alone.
    Debug_FreeEventMessages();
    Profiler::Init(nullptr, 0, "");
    Profiler::SetEnabled(true);
    Profiler::BeginFrame();
    // Profiling must be active here, or the zero expected after the dialogs would prove nothing.
    ASSERT_EQ(Core_State().profiler.active, 1);
    host.Script({Ok()});
    Call("show_message", {Num(1)});
    CallNumber("show_question", {"Sure?"});
    EXPECT_EQ(Core_State().profiler.active, 0);  // the rest of this frame is not counted
    // The dialogs end the count for this frame only and do not leave the profiler paused, which is
    // why the next BeginFrame makes it active again.
    EXPECT_FALSE(Profiler::IsPaused());
    Profiler::EndFrame();
    Profiler::BeginFrame();
    EXPECT_EQ(Core_State().profiler.active, 1);  // the next frame counts again
    Profiler::EndFrame();
    Profiler::Free();
    const std::vector<vhtest::EventMessageRead> got = vhtest::DrainEventMessages();
    // One message for each dialog: the second is queued although the first has already stopped the
    // profiling.
    ASSERT_EQ(got.size(), 2u);
    for (const auto& m : got) {
        EXPECT_EQ(m.kind, kEventMessageText);
        EXPECT_EQ(m.text, "Show modal dialog");
    }
}

TEST_F(ModalDialogs, ShowMessageShowsAnyValuesTextForm) {
    Call("show_message", {Num(3)});
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, DialogKind::Message);
    EXPECT_EQ(host.shown[0].text, "3");
}

// Keys that went into a dialog must not reach the game; the asynchronous input forms return at once
// and leave the input alone.
TEST_F(ModalDialogs, EveryDialogBuiltinClearsTheInputButTheAsynchronousInputForms) {
    struct Case {
        const char* name;
        int args;
        // Whether a key held before the call must read as up right after it.
        bool clears;
    };
    const Case cases[] = {
        {"show_message", 1, true},        {"show_question", 1, true},       {"show_message_async", 1, true},
        {"show_question_async", 1, true}, {"show_info", 0, true},          {"get_integer", 2, true},
        {"get_string", 2, true},          {"get_open_filename", 2, true},  {"get_save_filename", 2, true},
        {"get_open_filename_ext", 4, true}, {"get_save_filename_ext", 4, true},
        {"get_integer_async", 2, false},  {"get_string_async", 2, false}, {"get_login_async", 2, false},
    };
    for (const Case& c : cases) {
        // Each case presses the key anew and steps once, so that it is held in the frame's state
        // when the built-in runs.
        IO_HandleKeyDown(65, false);
        Step();
        Args args;
        for (int i = 0; i < c.args; ++i) args.Text("a");
        RValue r = Call(c.name, args);
        RValue_Release(&r);
        // There is no step between the call and this check, so the clearing must show at once and
        // not on the next update.
        EXPECT_EQ(IO_KeyCheck(65), !c.clears) << c.name;
        // The asynchronous input forms leave the key held; clearing it here keeps it out of the
        // next case.
        IO_Clear();
    }
}

TEST_F(ModalDialogs, WithoutAnInstalledHostAHeadlessRunPrintsThePromptAndCancels) {
    Dialog_SetHost(nullptr);
    // The flag belongs to the shared core state, so its old value is kept and put back once the
    // calls are done.
    const bool headless = Core_State().errors.headless;
    Core_State().errors.headless = true;
    vhtest::ConsoleCapture console;
    EXPECT_EQ(CallText("get_string", Args{}.Text("Your name?").Text("x")), "");
    EXPECT_EQ(CallNumber("show_question", {"Quit?"}), 0);
    EXPECT_EQ(CallText("get_open_filename", Args{}.Text("Text|*.txt").Text("")), "");
    Core_State().errors.headless = headless;
    // Puts the fixture's host back, as the other tests have it, before the teardown.
    Dialog_SetHost(&host);
    EXPECT_NE(console.Text().find("Your name?"), std::string::npos);
    EXPECT_NE(console.Text().find("Quit?"), std::string::npos);
}

}  // namespace
}  // namespace VH_UNITY_ID
