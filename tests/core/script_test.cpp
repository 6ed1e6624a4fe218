// The script table, calls by function id, Method_Invoke and native code units.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/async/queued_calls.h"
#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/script.h"
#include "runner/core/script_context.h"
#include "runner/core/stack_trace.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using valtest::Num;

namespace {
// The trace frame exists only while the call runs, so the builtin has to note the name from
// inside.
std::string g_seenTrace;
int g_calls = 0;

// Builtins receive their arguments as one contiguous array of values, unlike compiled scripts,
// which get an array of pointers. The result is -1 when there is no argument.
void Twice(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    g_seenTrace = Core_State().exec.stackTrace ? Core_State().exec.stackTrace->name : "";
    RValue_AssignReal(result, argc > 0 ? args[0].real * 2 : -1);
}

// Compiled script form: arguments come as pointers and the result slot is also returned. With no
// arguments the sum is 0, which the code unit test relies on.
RValue* vhl_Script_sum(QBObjectBase*, QBObjectBase*, RValue* result, int argc, RValue** args) {
    double s = 0;
    for (int i = 0; i < argc; ++i) s += args[i]->real;
    RValue_AssignReal(result, s);
    return result;
}

void vhl_Object_obj_a_Create_0(QBObjectBase*, QBObjectBase*, CCode* code, RValue* result) {
    ++g_calls;
    // Returning the unit's index lets the test see which code unit was handed to the event.
    RValue_AssignReal(result, code->index);
}

// Empties the tables before and after each test, because the tests depend on fixed ids: the first
// builtin registered is 0 and the first script is 100000.
class Scripts : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        GC_InitGlobals();
        Builtin_FreeTable();
        CompiledFunctions_Clear();
        Script_Init();
        g_calls = 0;
    }
    void TearDown() override {
        Code_FreeTable();
        Script_Free();
        CompiledFunctions_Clear();
        Builtin_FreeTable();
        // One test switches execution off, and the switch is global, so it has to be turned on
        // again for whatever runs next.
        Core_State().exec.enabled = true;
        ErrorState::TearDown();
    }
    // Message of the engine exception fn throws, "" when none.
    template <class Fn>
    static std::string Thrown(Fn&& fn) {
        // While the variable tables are marked as existing, errors arrive as native exceptions
        // that can be caught here. With the mark off they take the path that Reported captures.
        Error_SetVariableTablesExist(true);
        std::string message;
        try {
            fn();
        } catch (const QBVHLException& e) {
            message = RValueString_Text(e.Value().obj->FindMember("message")->str);
        }
        Error_SetVariableTablesExist(false);
        return message;
    }
};
}  // namespace

TEST_F(Scripts, FindAndNamesAcceptBothForms) {
    Script_Add("vhl_Script_move", 0);
    Script_Add("plain", 1);
    // The same name again in row 2. Lookup by name returns the later row, while the earlier one
    // keeps its own id, 100000.
    Script_Add("vhl_Script_move", 2);
    EXPECT_EQ(Script_Find("move"), 100002);
    EXPECT_EQ(Script_Find("vhl_Script_move"), 100002);
    EXPECT_EQ(Script_Find("plain"), 100001);
    EXPECT_EQ(Script_Find("none"), -1);
    // Names come back without the script prefix, and either number form is accepted: 100000 is row
    // 0 and a bare 1 is row 1. With three rows, 100003 is the first id past the end.
    EXPECT_STREQ(Script_GetName(100000), "move");
    EXPECT_STREQ(Script_GetName(1), "plain");
    EXPECT_STREQ(Script_GetName(-1), "<undefined>");
    EXPECT_STREQ(Script_GetName(100003), "<undefined>");
    EXPECT_TRUE(Script_Exists(100001));
    EXPECT_FALSE(Script_Exists(100003));
    std::vector<int32_t> ids;
    Script_ListIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{100000, 100001, 100002}));
}

TEST_F(Scripts, CallByIdRunsCompiledScriptsAndBuiltinsInATraceFrame) {
    Builtin_Register("twice", Twice, 1);
    // CompiledFunctions_Add returns the row of the routine, and the script keeps that row until
    // Script_Prepare resolves it. Calling by id needs the prepare step first.
    Script_Add("vhl_Script_sum", CompiledFunctions_Add("vhl_Script_sum", reinterpret_cast<void*>(&vhl_Script_sum)));
    ASSERT_TRUE(Script_Prepare());
    RValue args[2] = {Num(3), Num(4)};
    LocalValue result;
    EXPECT_TRUE(Script_CallById(100000, nullptr, nullptr, 2, result.get(), args));
    EXPECT_EQ(result->real, 7);
    // Ids below 100000 go to the builtin table, so 0 runs Twice on the first argument only: 3 * 2
    // = 6.
    EXPECT_TRUE(Script_CallById(0, nullptr, nullptr, 1, result.get(), args));
    EXPECT_EQ(result->real, 6);
    EXPECT_EQ(g_seenTrace, "twice");
    EXPECT_EQ(Core_State().exec.stackTrace, nullptr);
    // One past the last script and one past the last builtin: both calls report false instead of
    // raising an error, and the argument count is back at 0 afterwards.
    EXPECT_FALSE(Script_CallById(100001, nullptr, nullptr, 0, result.get(), args));
    EXPECT_FALSE(Script_CallById(1, nullptr, nullptr, 0, result.get(), args));
    EXPECT_EQ(Core_State().exec.currentArgCount, 0);
}

TEST_F(Scripts, PrepareWithoutCompiledRowRaisesCompilationError) {
    // The compiled table was emptied in SetUp, so row 5 cannot be resolved. The error names the
    // script in its prefixed form.
    Script_Add("vhl_Script_lost", 5);
    EXPECT_EQ(Reported([] { Script_Prepare(); }).rfind("COMPILATION ERROR in Script: vhl_Script_lost\n", 0), 0u);
}

TEST_F(Scripts, MethodInvokeCallsNumbersMethodsAndRejectsTheRest) {
    Builtin_Register("twice", Twice, 1);
    Script_Add("vhl_Script_sum", CompiledFunctions_Add("vhl_Script_sum", reinterpret_cast<void*>(&vhl_Script_sum)));
    ASSERT_TRUE(Script_Prepare());
    RValue args[2] = {Num(5), Num(1)};
    LocalValue result;
    // A plain number counts as a callable. 0 selects the builtin, giving 5 * 2 = 10, and 100000
    // below selects the script, giving 5 + 1 = 6.
    RValue builtin = Num(0);
    Method_Invoke(result.get(), nullptr, nullptr, &builtin, 1, args);
    EXPECT_EQ(result->real, 10);
    RValue script = Num(100000);
    Method_Invoke(result.get(), nullptr, nullptr, &script, 2, args);
    EXPECT_EQ(result->real, 6);
    LocalValue method;
    // Only the routine's address is passed in; the id 100000 is found by looking that address up
    // among the prepared scripts.
    Method_CreateFromRoutine(method.get(), vhl_Script_sum, nullptr);
    EXPECT_TRUE(RValue_IsCallable(method.get()));
    EXPECT_EQ(static_cast<CScriptRef*>(method->obj)->functionId, 100000);
    Method_Invoke(result.get(), nullptr, nullptr, method.get(), 1, args);
    EXPECT_EQ(result->real, 5);

    // Neither table has an entry for 7: one builtin is registered, and script ids start at 100000.
    RValue bad = Num(7);
    EXPECT_FALSE(RValue_IsCallable(&bad));
    EXPECT_EQ(Thrown([&] { Method_Invoke(result.get(), nullptr, nullptr, &bad, 0, args); }),
              "attempting to call invalid function with script index 7");
    // Without a throw the second message follows.
    EXPECT_EQ(Reported([&] { Method_Invoke(result.get(), nullptr, nullptr, &bad, 0, args); }),
              "argument is not a method, unable to call");
    LocalValue text = valtest::Str("f");
    EXPECT_EQ(Reported([&] { Method_Invoke(result.get(), nullptr, nullptr, text.get(), 0, args); }),
              "argument is not a method, unable to call");
    // The index in this reference is 0, which as a plain number would call the builtin. The kind
    // decides, so an asset reference that is not a script is refused.
    RValue sprite = valtest::Ref(0x1000001, 0);
    EXPECT_EQ(Reported([&] { Method_Invoke(result.get(), nullptr, nullptr, &sprite, 0, args); }),
              "argument is not a method, unable to call");
}

TEST_F(Scripts, CodeUnitsRunNativeEventsScriptsAndConstants) {
    CompiledFunctions_Add("vhl_Script_sum", reinterpret_cast<void*>(&vhl_Script_sum));
    CompiledFunctions_Add("vhl_Object_obj_a_Create_0", reinterpret_cast<void*>(&vhl_Object_obj_a_Create_0));
    int before = Code_CodeListCount();
    // The first argument is the row in the compiled table and the second comes back as the unit's
    // start value.
    int s = Code_AddUnit(0, 1);
    int e = Code_AddUnit(1, 0);
    // Row -1 still uses up an index, so later units keep their numbering, but the slot stays null
    // and the code list does not grow.
    EXPECT_EQ(Code_AddUnit(-1, 0), 2);
    EXPECT_EQ(Code_GetByIndex(2), nullptr);
    EXPECT_EQ(Code_CodeListCount(), before + 2);
    CCode* script = Code_GetByIndex(s);
    CCode* event = Code_GetByIndex(e);
    EXPECT_EQ(script->start, 1);
    EXPECT_EQ(event->start, 0);
    EXPECT_STREQ(event->name, "vhl_Object_obj_a_Create_0");
    // New units go to the front of the list, so its head is the one added last.
    EXPECT_EQ(Code_CodeList(), event);

    LocalValue result;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, script, result.get()));
    EXPECT_EQ(result->real, 0);  // no arguments
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, event, result.get()));
    EXPECT_EQ(result->real, 1);
    EXPECT_EQ(g_calls, 1);

    LocalValue text = valtest::Str("constant");
    // A constant unit runs no routine; executing it hands back the stored value. It is not part of
    // the table, so the test deletes it itself.
    CCode* constant = Code_NewConstant(text.get());
    EXPECT_EQ(constant->kind, CODE_KIND_CONSTANT);
    Code_Execute(nullptr, nullptr, constant, result.get());
    EXPECT_EQ(valtest::TextOf(*result), "constant");
    delete constant;

    Core_State().exec.enabled = false;  // "-oldexec"
    // With execution off the call still reports success but skips the routine, so the counter
    // stays at 1.
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, event, result.get()));
    EXPECT_EQ(g_calls, 1);
}

TEST_F(Scripts, StaticsAreMadeOnceAndRooted) {
    Script_Add("vhl_Script_sum", CompiledFunctions_Add("vhl_Script_sum", reinterpret_cast<void*>(&vhl_Script_sum)));
    EXPECT_EQ(Script_GetStatics(5), nullptr);
    // The first request creates the object and later ones return the same pointer. It is made a
    // root because the collector would otherwise be free to take it between calls.
    QBObjectBase* statics = Script_GetStatics(100000);
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(Script_GetStatics(100000), statics);
    EXPECT_STREQ(statics->className, "vhl_Script_sum");
    EXPECT_EQ(statics->prototype, Method_Prototype());
    EXPECT_TRUE(GC_IsRoot(statics));
}

namespace {
QBObjectBase* g_staticsSeen = nullptr;
// Asks the context from inside a running event, since the answer is tied to the code unit being
// executed.
void vhl_Object_obj_b_Step_0(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { g_staticsSeen = ScriptContext_Get().CurrentStatics(); }
}  // namespace

TEST_F(Scripts, ContextAnswersFromTheRunningCode) {
    CompiledFunctions_Add("vhl_Object_obj_b_Step_0", reinterpret_cast<void*>(&vhl_Object_obj_b_Step_0));
    CCode* step = Code_GetByIndex(Code_AddUnit(0, 0));
    LocalValue result;
    Code_Execute(nullptr, nullptr, step, result.get());
    EXPECT_EQ(g_staticsSeen, step->statics);
    EXPECT_NE(g_staticsSeen, nullptr);
    // Once the unit has returned, the context has no code to answer for and gives its empty
    // values, null and -1.
    EXPECT_EQ(ScriptContext_Get().CurrentStatics(), nullptr);
    EXPECT_EQ(ScriptContext_Get().CurrentInstanceId(), -1);

    Builtin_Register("twice", Twice, 1);
    LocalValue bound;
    // An unknown name is reported through the return value, without an error; only the registered
    // name yields a callable method.
    EXPECT_FALSE(ScriptContext_Get().BindBuiltinFunction("thrice", bound.get()));
    ASSERT_TRUE(ScriptContext_Get().BindBuiltinFunction("twice", bound.get()));
    RValue four = Num(4);
    Method_Invoke(result.get(), nullptr, nullptr, bound.get(), 1, &four);
    EXPECT_EQ(result->real, 8);
}

TEST_F(Scripts, MethodsPrintAsFunctionWithTheirName) {
    Builtin_Register("twice", Twice, 1);
    Script_Add("vhl_Script_sum", CompiledFunctions_Add("vhl_Script_sum", reinterpret_cast<void*>(&vhl_Script_sum)));
    ASSERT_TRUE(Script_Prepare());
    LocalValue text;
    // Ids are passed as reals because that is how a script holds a function number. The prefix is
    // dropped from the printed name, so the script shows as "sum".
    for (auto [id, expected] : {std::pair{0.0, "function twice"}, {100000.0, "function sum"}}) {
        RValue function = Num(id);
        LocalValue m;
        Method_Create(m.get(), &function, nullptr);
        EXPECT_EQ(valtest::TextOf(*m), expected);
    }
    LocalValue unnamed;
    // Without a routine there is no name to look up, and the text is the bare word with no
    // trailing space.
    Method_CreateFromRoutine(unnamed.get(), nullptr, nullptr);
    EXPECT_EQ(valtest::TextOf(*unnamed), "function");
}

// A queued callable stays rooted until its last queued call has run; a callable that was a root
// before (a cached method) keeps its root afterwards.
TEST_F(Scripts, QueuedCallsHoldTheirCallableAndLeaveAnEarlierRootInPlace) {
    Script_Add("vhl_Script_sum", CompiledFunctions_Add("vhl_Script_sum", reinterpret_cast<void*>(&vhl_Script_sum)));
    ASSERT_TRUE(Script_Prepare());
    LocalValue queued, cached;
    Method_CreateFromRoutine(queued.get(), vhl_Script_sum, nullptr);
    Method_CreateFromRoutine(cached.get(), vhl_Script_sum, nullptr);
    // Rooted before it is queued, so the queue must remember that this root is not its own to
    // remove.
    GC_AddRoot(cached->obj);
    Async_QueueCall(queued.get(), "1");
    // Two entries share one callable. Dropping the root after the first would leave the second
    // with an object the collector may take.
    Async_QueueCall(queued.get(), "2");
    Async_QueueCall(cached.get(), "3");
    EXPECT_TRUE(GC_IsRoot(queued->obj));
    Async_RunQueuedCalls();
    EXPECT_FALSE(GC_IsRoot(queued->obj));
    EXPECT_TRUE(GC_IsRoot(cached->obj));
    GC_RemoveRoot(cached->obj);
}
}  // namespace VH_UNITY_ID
