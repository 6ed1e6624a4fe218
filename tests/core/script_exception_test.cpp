// Script exceptions: try records, the handler search, catch and finally, and what reaches native
// code when no handler takes a value.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc_globals.h"
#include "runner/core/js_builtins.h"
#include "runner/core/js_object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script_exception.h"
#include "runner/core/unwinding.h"
#include "runner/core/vm_frame.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using valtest::Num;
using valtest::Str;
using valtest::TextOf;

namespace {
// Calls the try and throw builtins directly, in the role the interpreter plays, and resets the
// global exception state afterwards so that one test's pending value or unwinding mark cannot
// reach the next.
class ScriptExceptions : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        GC_InitGlobals();
    }
    void TearDown() override {
        // The frames are locals of the test body and are gone by now. A failed assertion returns
        // before the unlink, which would leave this pointer dangling.
        Core_State().exec.currentFrame = nullptr;
        Core_State().exceptions.isPending = false;
        Core_State().exceptions.handlingFrame = nullptr;
        Exception_ClearUnwinding();
        RValue undefined = valtest::Undefined();
        // Assigned rather than overwritten, so that the reference held by the pending value is
        // released.
        RValue_Assign(&Core_State().exceptions.pending, &undefined);
        ErrorState::TearDown();
    }
    // The two numbers are the code positions of the catch and finally blocks, and one of them ends
    // up in the frame's pc. A value of -1 means that the statement has no such block.
    static void Hook(int catchAt, int finallyAt) {
        RValue args[2] = {Num(catchAt), Num(finallyAt)};
        F_TryHook(nullptr, nullptr, nullptr, 2, args);
    }
    static void Throw(RValue v) { F_Throw(nullptr, nullptr, nullptr, 1, &v); }
};
}  // namespace

TEST_F(ScriptExceptions, UnhandledValuesBecomeRuntimeErrors) {
    LocalValue s;
    JS_CreateObject(s.get());
    // This object has no "callstack" member, so the report is the short form that ends in one
    // newline.
    s->obj->SetMemberReal("a", 1, 7);
    EXPECT_EQ(Reported([&] { Throw(*s); }), "Unable to find a handler for exception { a : 1 }\n");
    LocalValue text = Str("boom");
    EXPECT_EQ(Reported([&] { Throw(*text); }), "Unable to find a handler for exception boom\n");
    // An Error object has a "callstack" member: the two-line form with an empty second line.
    LocalValue message = Str("gone");
    LocalValue error;
    Error_Create("ReferenceError", nullptr, error.get(), 1, message.get());
    std::string reported = Reported([&] { Throw(*error); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(reported.rfind("Unable to find a handler for exception ", 0), 0u);
    EXPECT_EQ(reported.substr(reported.size() - 2), "\n\n");
    // The error type passed to Error_Create goes into the "name" member; the class name stays
    // "Error" for a ReferenceError too.
    EXPECT_STREQ(error->obj->className, "Error");
    EXPECT_EQ(TextOf(*error->obj->FindMember("name")), "ReferenceError");
    EXPECT_EQ(TextOf(*error->obj->FindMember("message")), "gone");
    EXPECT_FALSE(Exception_IsUnwinding());
}

TEST_F(ScriptExceptions, AnEngineExceptionValueIsRethrownNatively) {
    LocalValue value;
    QBVHLException_Create(value.get(), "first", "long text", "vhl_Script_a", 3, {"vhl_Script_a (line 3)"});
    try {
        Throw(*value);
        FAIL() << "not rethrown";
    } catch (const QBVHLException& e) {
        // Compares object identity: the native exception carries the thrown object itself, not a
        // copy of it.
        EXPECT_EQ(e.Value().obj, value->obj);
    }
}

TEST_F(ScriptExceptions, CatchThenFinallyRunOnceAndRethrowLeavesTheTry) {
    VMExecFrame frame;
    VMFrame_Link(&frame);
    frame.calls.emplace_back();  // a called script with its own header
    Hook(100, 200);
    frame.calls.emplace_back();  // a deeper call without try records is unwound
    // The try record belongs to the call that was on top when Hook ran. The search drops the
    // deeper call, returning the depth to 1, and only then sets pc to the catch position.
    Throw(Num(5));
    EXPECT_TRUE(Exception_IsUnwinding());
    EXPECT_EQ(frame.CallDepth(), 1);
    EXPECT_EQ(frame.pc, 100);  // the catch block
    EXPECT_EQ(Core_State().exceptions.handlingFrame, &frame);
    Exception_ClearUnwinding();  // the interpreter resumes at the target
    // Ending the catch clears the pending mark, which is why the following F_FinishFinally has
    // nothing to rethrow and leaves the result unset.
    F_FinishCatch(nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_FALSE(Core_State().exceptions.isPending);
    LocalValue result;
    F_FinishFinally(result.get(), nullptr, nullptr, 0, nullptr);  // nothing pending
    EXPECT_EQ(RValue_Kind(result.get()), uint32_t(KIND_UNSET));
    F_TryUnhook(nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(frame.Current().tryRecord, nullptr);

    // try { throw } finally { }: the finally block runs once, then the value leaves the statement.
    Hook(-1, 300);
    LocalValue text = Str("again");
    // Taken before the throw so that the later check measures added references only, whatever
    // count the helper started with.
    int32_t before = text->str->refCount.load();
    Throw(*text);
    EXPECT_EQ(frame.pc, 300);
    Exception_ClearUnwinding();
    // The value is still pending, and this try has already used its finally block. The search must
    // therefore pass over the record; accepting it again would run the block forever.
    std::string reported = Reported([&] { F_FinishFinally(result.get(), nullptr, nullptr, 0, nullptr); });
    EXPECT_EQ(reported, "Unable to find a handler for exception again\n");
    EXPECT_EQ(frame.pc, 300);  // not sent back into the finally block
    EXPECT_EQ(TextOf(*result), "again");
    EXPECT_EQ(text->str->refCount.load(), before + 2);  // the pending value and the result's own reference
    VMFrame_Unlink(&frame);
    EXPECT_EQ(Core_State().exec.currentFrame, nullptr);
}

TEST_F(ScriptExceptions, SearchWalksOutToEnclosingRunsAndUnhookRestoresSelf) {
    VMExecFrame outer, inner;
    VMFrame_Link(&outer);
    QBObjectBase* selfAtTry = ObjectPool_NewStruct();
    RValue args[2] = {Num(40), Num(-1)};
    // Hooked while outer is the current frame, so the record belongs to outer and also remembers
    // selfAtTry.
    F_TryHook(nullptr, selfAtTry, nullptr, 2, args);
    VMFrame_Link(&inner);
    // True although inner has no record of its own, because the check looks through the enclosing
    // frames as well.
    EXPECT_TRUE(VM_HasTryHandler());
    inner.self = ObjectPool_NewStruct();
    Throw(Num(1));
    EXPECT_EQ(outer.pc, 40);
    EXPECT_EQ(Core_State().exceptions.handlingFrame, &outer);
    VMFrame_Unlink(&inner);
    // Cleared so that the self found after the unhook can only have come from the try record.
    outer.self = nullptr;
    F_TryUnhook(nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(outer.self, selfAtTry);
    EXPECT_FALSE(VM_HasTryHandler());
    VMFrame_Unlink(&outer);
}

TEST_F(ScriptExceptions, ReferenceErrorsAreCaughtLikeThrownValues) {
    VMExecFrame frame;
    VMFrame_Link(&frame);
    Hook(12, -1);
    // Returns normally because a handler exists: the error object is stored as the pending value
    // and pc moves to 12, just as for a thrown value.
    Exception_ThrowReferenceError("Variable x not set before reading it.");
    EXPECT_EQ(frame.pc, 12);
    ASSERT_EQ(RValue_Kind(&Core_State().exceptions.pending), uint32_t(KIND_OBJECT));
    EXPECT_EQ(TextOf(*Core_State().exceptions.pending.obj->FindMember("message")), "Variable x not set before reading it.");
    VMFrame_Unlink(&frame);
}

TEST(InternalBuiltins, RegisteredInTheirFixedOrder) {
    Builtin_FreeTable();
    JS_RegisterBuiltins();
    // An entry's position is its function id, so inserting or removing one shifts the ids after
    // it. The count together with entries 0, 17 and 26 catches such a shift.
    ASSERT_EQ(Builtin_Count(), 27);
    const char* name = nullptr;
    BuiltinHandler handler = nullptr;
    int argc = 0;
    Builtin_GetEntry(0, &name, &handler, &argc);
    EXPECT_STREQ(name, "@@NewVHLObject@@");
    Builtin_GetEntry(17, &name, &handler, &argc);
    EXPECT_STREQ(name, "exception_unhandled_handler");
    EXPECT_EQ(argc, 1);
    Builtin_GetEntry(26, &name, &handler, &argc);
    EXPECT_STREQ(name, "@@CopyStatic@@");
    Builtin_FreeTable();
}
}  // namespace VH_UNITY_ID
