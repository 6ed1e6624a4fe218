// The Debugger Thread: while a modal dialog holds the main thread and a debugger is connected, a
// thread of the link answers the debugger; it ends with the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"
#include "runner/debug/link/debug_link.h"
#include "runner/input/dialogs.h"
#include "runner/input/interaction_builtins.h"
#include "tests/debug/link/fake_debugger.h"

namespace VH_UNITY_ID {

namespace {

// Holds every modal form open while `during` runs, noting whether the Debugger Thread ran.
class HoldingHost final : public DialogHost {
public:
    HoldingHost() { Dialog_SetHost(this); }
    ~HoldingHost() override { Dialog_SetHost(nullptr); }
    void ShowMessage(const DialogForm&) override { Hold(); }
    bool AskQuestion(const DialogForm&) override {
        Hold();
        return true;
    }
    DialogAnswer RunInput(const DialogForm&) override {
        Hold();
        return {true, "7", ""};
    }
    void Open(const DialogForm&) override {}
    bool Poll(DialogAnswer*) override { return false; }
    std::string ChooseFile(const FileDialogRequest&) override { return ""; }

    std::function<void()> during;
    std::vector<bool> threadRan;

private:
    void Hold() {
        threadRan.push_back(Debug_ThreadRunning());
        if (during) during();
    }
};

void CallDialog(const char* name) {
    int index = -1;
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::string(Builtin_EntryAt(i)->name) == name) index = i;
    ASSERT_GE(index, 0) << name;
    RValue text{};
    RValue_AssignString(&text, "hello");
    RValue* args[] = {&text, &text};
    RValue result{};
    result.kind = KIND_UNDEFINED;
    Builtin_CallByIndex(nullptr, nullptr, &result, 2, index, args);
    RValue_Release(&result);
    RValue_Release(&text);
}

class DebuggerThread : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        InteractionFunctions_Register();
    }
    void TearDown() override {
        debugger.Close();
        Debug_CloseServer();
        Builtin_FreeTable();
    }
    linktest::FakeDebugger debugger;
    HoldingHost host;
};

const char* const kModalDialogs[] = {"show_message", "show_question", "get_integer", "get_string"};

TEST_F(DebuggerThread, AModalDialogWithoutADebuggerStartsNoThread) {
    for (const char* name : kModalDialogs) CallDialog(name);
    EXPECT_EQ(host.threadRan, std::vector<bool>(4, false));
    ASSERT_TRUE(Debug_OpenServer(0, nullptr, 0, false));
    CallDialog("show_message");
    EXPECT_FALSE(host.threadRan.back()) << "an open server without a debugger starts none either";
}

TEST_F(DebuggerThread, WhileAModalDialogIsOpenTheThreadAnswersTheDebugger) {
    ASSERT_TRUE(Debug_OpenServer(0, nullptr, 0, false));
    debugger.SetPump(Debug_Tick);
    ASSERT_TRUE(debugger.Connect(Debug_ServerPort()));
    debugger.SetPump(nullptr);
    std::vector<uint32_t> answered;
    host.during = [&] {
        const std::optional<linktest::Reply> reply = debugger.Request(15);
        answered.push_back(reply ? reply->command : 0);
    };
    for (const char* name : kModalDialogs) {
        SCOPED_TRACE(name);
        CallDialog(name);
        EXPECT_FALSE(Debug_ThreadRunning()) << "the thread ends with the dialog";
    }
    EXPECT_EQ(host.threadRan, std::vector<bool>(4, true));
    EXPECT_EQ(answered, std::vector<uint32_t>(4, 15u)) << "answered by the Debugger Thread while the main thread waits";
}

}  // namespace
}  // namespace VH_UNITY_ID
