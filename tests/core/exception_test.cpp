// The engine exception's native side, the uncaught report and exit codes, and the handler built-in.
#include <gtest/gtest.h>

#include "runner/core/gc.h"
#include "runner/core/method.h"

#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/method_invoke.h"
#include "runner/core/script.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using valtest::Num;
using valtest::Str;
using valtest::Undefined;

namespace {
// A real method object (over built-in 0).
QBObjectBase* NewMethodObject() {
    // The real value 0 names built-in 0, so whichever function a test registers first is what the
    // method runs.
    RValue function{};
    RValue_AssignReal(&function, 0);
    RValue method{};
    Method_Create(&method, &function, nullptr);
    return method.obj;
}
// Sets 7 only when it gets exactly one argument, so an exit code of 7 also proves how the handler
// was called.
void ResultSeven(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue*) {
    if (argc == 1) RValue_AssignReal(result, 7);
}
void LeavesResult(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {}

// Extends the clean error state with a method object to install as handler, and takes the handler,
// scripts and built-ins away again after each test.
class Exceptions : public errtest::ErrorState {
protected:
    // A new method object per test, rooted while it runs: installing another handler takes the
    // old handler's root away, so an object shared across tests could be collected under them.
    void SetUp() override {
        ErrorState::SetUp();
        method_ = NewMethodObject();
        GC_AddRoot(method_);
    }
    void TearDown() override {
        // Installing a method object also roots it. A handler left by the test must lose that root
        // here, while the value still names the object, since the assignment below overwrites it.
        if (RValue_Kind(&Core_State().exceptions.unhandledHandler) == KIND_OBJECT) GC_RemoveRoot(Core_State().exceptions.unhandledHandler.obj);
        GC_RemoveRoot(method_);
        RValue undefined = Undefined();
        RValue_Assign(&Core_State().exceptions.unhandledHandler, &undefined);
        // Drops the scripts and built-ins a test registered, so the next test's first registration
        // gets index 0 again.
        Script_Init();
        Builtin_FreeTable();
        ErrorState::TearDown();
    }
    QBObjectBase* MethodObject() const { return method_; }
    RValue FakeMethod() const {
        RValue v{};
        RValue_InitObject(&v, method_);
        return v;
    }
    // Installs v through the built-in and returns the error text, empty when v was accepted. The
    // former handler goes to the caller through previous, or is released when the caller does not
    // ask for it.
    static std::string Installed(const RValue& v, RValue* previous = nullptr) {
        Core_State().errors.occurred = false;
        RValue arg = v;
        RValue result = Undefined();
        F_ExceptionUnhandledHandler(&result, nullptr, nullptr, 1, &arg);
        if (previous) *previous = result;
        else RValue_Destroy(&result);
        return Core_State().errors.occurred ? Error_LastText() : "";
    }

    QBObjectBase* method_ = nullptr;
};
}  // namespace

TEST_F(Exceptions, CopiesKeepTheirOwnReference) {
    LocalValue text = Str("payload");
    {
        QBVHLException e(*text);
        QBVHLException copy(e);
        // The local value, the exception and its copy hold one reference each. Leaving the block
        // drops two, and the count of 1 below shows that none leaked or was released twice.
        EXPECT_EQ(text->str->refCount.load(), 3);
        EXPECT_STREQ(RValueString_Text(copy.Value().str), "payload");
    }
    EXPECT_EQ(text->str->refCount.load(), 1);
}

TEST_F(Exceptions, UncaughtTextSitsBetweenTwoRulesThenTheFrames) {
    const std::string rule(92, '#');
    // The message already ends its own line, so the closing rule follows directly, and each frame
    // then gets a line of its own. A thrown string without a newline gets one added.
    EXPECT_EQ(Exception_UncaughtText("ERROR in action number 1\nboom\n", {"vhl_Script_a (line 3)", "vhl_Object_b"}),
              rule + "\nERROR in action number 1\nboom\n" + rule + "\nvhl_Script_a (line 3)\nvhl_Object_b\n");
    LocalValue text = Str("thrown text");
    EXPECT_EQ(Exception_UncaughtValueText(text.get()), "thrown text\n");
}

TEST_F(Exceptions, WithoutHandlerTheReportIsShownAndTheCodeIs1) {
    LocalValue text = Str("boom");
    // The recorded dialog answers Ignore by default, yet the code is still 1: the box for an
    // uncaught exception does not offer that choice.
    EXPECT_EQ(Exception_UncaughtExitCode(QBVHLException(*text)), 1);
    EXPECT_EQ(LastError(), "boom\n");
    ASSERT_EQ(errtest::g_dialogs.size(), 1u);
    EXPECT_FALSE(errtest::g_dialogs[0].allowIgnore);
}

TEST_F(Exceptions, HandlerResultIsTheCodeAndErrorsAreSuppressed) {
    EXPECT_EQ(Installed(FakeMethod()), "");
    // Registered after the install, which works because the method stores the built-in's index and
    // the function is looked up when the handler is called.
    Builtin_Register("handler", ResultSeven, 1);  // built-in 0, the method's function
    EXPECT_EQ(Exception_UncaughtExitCode(QBVHLException(Num(0))), 7);
    EXPECT_TRUE(Core_State().errors.suppressed);
    EXPECT_TRUE(errtest::g_dialogs.empty());
    // The call starts from an undefined result, so a handler that sets nothing exits with 0.
    Builtin_ReplaceHandler("handler", LeavesResult);
    EXPECT_EQ(Exception_UncaughtExitCode(QBVHLException(Num(0))), 0);
}

TEST_F(Exceptions, HandlerBuiltinInstallsReturnsPreviousAndChecksIds) {
    RValue previous;
    EXPECT_EQ(Installed(FakeMethod(), &previous), "");
    EXPECT_EQ(previous.kind, uint32_t(KIND_UNDEFINED));
    // Installing undefined removes the handler and hands back the method object installed just
    // before.
    EXPECT_EQ(Installed(Undefined(), &previous), "");
    EXPECT_EQ(previous.obj, MethodObject());
    EXPECT_EQ(Core_State().exceptions.unhandledHandler.kind, uint32_t(KIND_UNDEFINED));

    // An id must name something that exists. 100003 has no script, -1 is out of range, and 0 is
    // refused while no built-in is registered.
    EXPECT_EQ(Installed(Num(100003)), "attempting to call invalid function with script index 100003");
    EXPECT_EQ(Installed(Num(-1)), "attempting to call invalid function with script index -1");
    EXPECT_EQ(Installed(Num(0)), "attempting to call invalid function with script index 0");
    // Script ids start at 100000, so the first script added makes exactly that id acceptable.
    Script_Add("scr_handler", 0);
    EXPECT_EQ(Installed(Num(100000)), "");
    // Being registered is enough for id 0 to be accepted, even with a null function, as installing
    // does not call it.
    Builtin_Register("show_message", nullptr, 1);
    EXPECT_EQ(Installed(Num(0)), "");
    LocalValue text = Str("not callable");
    EXPECT_EQ(Installed(*text), "argument needs to be callable");
}

using ExceptionsDeathTest = Exceptions;

TEST_F(ExceptionsDeathTest, UncaughtWithoutHandlerExitsWith1) {
    // In this style gtest starts the program anew for the child process and runs the test there
    // from its beginning, so the setup is repeated in the process that exits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Error_SetVariableTablesExist(true);
            try {
                // Has to throw: without an exception the catch block would not run, the block
                // would end without exiting, and the death test would fail.
                Error_Raise("fatal");
            } catch (const QBVHLException& e) {
                Exception_HandleUncaught(e);
            }
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ExceptionsDeathTest, UncaughtWithHandlerExitsWithItsResult) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Done before the death statement and repeated in the child, which therefore has both the
    // handler and built-in 0 when the exception is handled.
    Installed(FakeMethod());
    Builtin_Register("handler", ResultSeven, 1);
    EXPECT_EXIT(Exception_HandleUncaught(QBVHLException(Num(0))), ::testing::ExitedWithCode(7), "");
}
}  // namespace VH_UNITY_ID
