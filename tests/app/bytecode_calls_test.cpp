// Bytecode calls across scripts and into built-ins, with-blocks over instances and try blocks, in a
// tool-written game run by the whole runner. Arguments go on the stack last first (argument 0 on
// top); script ids are 100000 + the script's index (the further scripts are 0, 1, ...).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/debug/link/debug_queries.h"
#include "tests/debug/queries/query_packets.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vmtest::BytecodeGame;
using vmasm::GameCode;
using vmasm::ScriptCode;

// scr_add(a, b) = a + b
const ScriptCode kAdd{"scr_add", R"(
    push.v arg.argument0
    push.v arg.argument1
    add.v.v
    ret.v
)", 2};

// scr_depth(n) = n <= 0 ? 0 : scr_depth(n - 1) + 1
const ScriptCode kDepth{"scr_depth", R"(
    push.v arg.argument0
    push.i 0
    conv.i.v
    set.v.v le
    bf deeper
    push.i 0
    conv.i.v
    ret.v
deeper:
    push.v arg.argument0
    push.i 1
    conv.i.v
    sub.v.v
    call.i scr_depth 1
    push.i 1
    conv.i.v
    add.v.v
    ret.v
)", 1};

TEST_F(BytecodeGame, CallsOfBuiltinsReplaceTheirArguments) {
    Load(R"(
        push.i 7
        conv.i.v
        call.i math_get_epsilon 0
        pop.v.v global.eps
        push.i -3
        conv.i.v
        call.i abs 1
        pop.v.v global.abs
        push.i 4
        conv.i.v
        push.i 9
        conv.i.v
        call.i max 2
        pop.v.v global.max
        pop.v.v global.marker
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_DOUBLE_EQ(Global("eps")->real, 1e-5) << "no arguments: one new value";
    EXPECT_EQ(Global("abs")->real, 3);
    EXPECT_EQ(Global("max")->real, 9);
    EXPECT_EQ(Global("marker")->real, 7) << "what lay below the arguments is still there";
}

// Both loops: the plain one with its pre-decoded call handlers, and the one the profiler selects
// (opcode table, a profiler mark per call).
TEST_F(BytecodeGame, ScriptsCallEachOtherAndReturn) {
    for (bool profiled : {false, true}) {
        SCOPED_TRACE(profiled ? "profiled" : "plain");
        if (profiled) {
            Profiler::Init("vm_calls_profile.txt", 1, nullptr);
            Profiler::BeginFrame();
        }
        GameCode game;
        game.create = R"(
            push.i 2
            conv.i.v
            push.i 40
            conv.i.v
            call.i scr_add 2
            pop.v.v global.sum
            push.i 5
            conv.i.v
            push.i 6
            conv.i.v
            push.d 100000
            conv.d.v
            call.i #499999 3
            pop.v.v global.byId
            call.i scr_off_end 0
            pop.v.v global.offEnd
            call.i scr_exit 0
            pop.v.v global.exited
            push.i 2000
            conv.i.v
            call.i scr_depth 1
            pop.v.v global.depth
            push.i 9
            conv.i.v
            call.i scr_three 1
            pop.v.v global.three
        )";
        game.scripts = {kAdd,
                        {"scr_off_end", "push.i 1\npopz.i"},
                        {"scr_exit", "push.i 1\nconv.i.v\nexit.i"},
                        kDepth,
                        {"scr_three", "push.v arg.argument2\npop.v.v global.missing\npush.v arg.argument0\nret.v", 3}};
        Load(game);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
        EXPECT_EQ(Global("sum")->real, 42);
        EXPECT_EQ(Global("byId")->real, 11) << "499999 calls the script its first argument names with the rest";
        EXPECT_EQ(RValue_Kind(Global("offEnd")), uint32_t(KIND_NUMBER));
        EXPECT_EQ(Global("offEnd")->real, 0);
        EXPECT_EQ(RValue_Kind(Global("exited")), uint32_t(KIND_UNDEFINED));
        EXPECT_EQ(Global("depth")->real, 2000) << "the stack grew and every saved position held";
        EXPECT_EQ(Global("three")->real, 9);
        EXPECT_EQ(RValue_Kind(Global("missing")), uint32_t(KIND_UNDEFINED)) << "a declared argument not given";
        if (profiled) Profiler::Free();
        TearDown();
        SetUp();
    }
}

// The callee and the value giving self lie above the arguments; a number names a function.
TEST_F(BytecodeGame, CallvOfAFunctionIdPassesUndefinedForMissingParameters) {
    GameCode game;
    game.create = R"(
        push.i 9
        conv.i.v
        push.i -1
        conv.i.v
        push.d 100000
        conv.d.v
        callv.v 1
        pop.v.v global.viaCallv
    )";
    game.scripts = {{"scr_three", R"(
        push.v arg.argument1
        pop.v.v global.second
        push.v arg.argument2
        pop.v.v global.third
        push.v arg.argument0
        ret.v
    )", 3}};
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("viaCallv")->real, 9);
    EXPECT_EQ(RValue_Kind(Global("second")), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(RValue_Kind(Global("third")), uint32_t(KIND_UNDEFINED));
}

// Makes method(<self pushed by selfCode>, script 0) and calls it with no arguments through callv
// (the self value given is -1); its result is left on the stack.
std::string CallBoundToScript0(const std::string& selfCode) {
    return "push.d 100000\nconv.d.v\n" + selfCode +
           "\ncall.i method 2\npop.v.v global.m\npush.i -1\nconv.i.v\npush.v global.m\ncallv.v 0\n";
}

// A method value bound to the second instance runs the script with that instance as self, whatever
// self the call gives.
TEST_F(BytecodeGame, CallvOfABoundMethodRunsOnItsSelf) {
    GameCode game;
    game.create = "push.i 0\npopz.i";
    game.instances = 2;
    game.roomCreation = CallBoundToScript0("push.l 100002\nconv.l.i\nconv.i.v") + "pop.v.v global.boundX";
    game.scripts = {{"scr_getx", "push.v self.x\nret.v"}};
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("boundX")->real, 2);
}

// A script's static variable is set up once (isstaticok, setstatic) and kept across calls, in the
// statics struct the script record has too.
TEST_F(BytecodeGame, StaticsAreSetUpOnceAndSharedWithTheScript) {
    GameCode game;
    game.create = "call.i scr_count 0\npopz.v\ncall.i scr_count 0\npopz.v\ncall.i scr_count 0\npop.v.v global.count";
    game.scripts = {{"scr_count", R"(
        break.e -6
        bt ready
        push.i 0
        conv.i.v
        pop.v.v static.count
        break.e -7
    ready:
        push.v static.count
        push.i 1
        conv.i.v
        add.v.v
        pop.v.v static.count
        push.v static.count
        ret.v
    )"}};
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("count")->real, 3);
    const RValue* kept = Script_GetStatics(kScriptIdBase)->FindHashedMember(Variable_FindByName("count"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->real, 3);
}

// While a constructor runs on a struct, the struct's statics link is the constructor's statics
// (named after its unit); afterwards the old link is back.
TEST_F(BytecodeGame, AConstructorLinksItsStaticsWhileItRuns) {
    GameCode game;
    game.create = "call.i @@NewObject@@ 0\npop.v.v global.s\n" + CallBoundToScript0("push.v global.s") +
                  "popz.v\npush.v global.s\ncall.i instanceof 1\npop.v.v global.after";
    game.scripts = {{"scr_ctor", "call.i @@This@@ 0\ncall.i instanceof 1\npop.v.v global.during\nexit.i", 0, true}};
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Text(Global("during")), "unit_1");
    EXPECT_NE(Text(Global("after")), "unit_1");
}

// With errors suppressed, an error two calls deep ends the whole unit quietly: nothing after the
// call runs and the next event starts with no calls left over.
TEST_F(BytecodeGame, ASuppressedErrorInACallEndsTheWholeUnit) {
    GameCode game;
    game.create = "call.i scr_outer 0\npop.v.v global.after";
    game.scripts = {{"scr_outer", "push.i 1\nconv.i.v\npop.v.v global.before\ncall.i scr_fails 0\nret.v"},
                    {"scr_fails", "push.i 1\npush.i 0\ndiv.i.i"}};
    LocalValue none;
    Error_SetLastError(none.get());  // a report of an earlier test must not stand for this one
    Core_State().errors.suppressed = true;
    Load(game);
    Core_State().errors.suppressed = false;
    EXPECT_EQ(Error_LastError(), nullptr) << "the suppressed error was recorded: " << Error_LastText();
    EXPECT_EQ(Global("before")->real, 1);
    EXPECT_EQ(RValue_Kind(Global("after")), uint32_t(KIND_UNSET));
}

// An error inside a called script names that script's unit.
TEST_F(BytecodeGame, AnErrorInACalledScriptNamesItsUnit) {
    GameCode game;
    game.create = "call.i scr_fails 0\npopz.v";
    game.scripts = {{"scr_fails", "push.i 1\npush.i 0\ndiv.i.i"}};
    Load(game);
    const RValueString* last = Error_LastError();
    ASSERT_NE(last, nullptr);
    EXPECT_NE(std::string(RValueString_Text(last)).find("at unit_1"), std::string::npos) << RValueString_Text(last);
}

TEST_F(BytecodeGame, ArgumentsReadAndWrittenInsideACall) {
    GameCode game;
    game.create = R"(
        push.i 3
        conv.i.v
        push.i 2
        conv.i.v
        push.i 1
        conv.i.v
        call.i scr_args 3
        pop.v.v global.result
    )";
    game.scripts = {{"scr_args", R"(
        push.v arg.argument5
        pop.v.v global.fifth
        push.i 10
        conv.i.v
        pop.v.v arg.argument0
        push.v arg.argument0
        push.v arg.argument2
        add.v.v
        ret.v
    )"}};
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(RValue_Kind(Global("fifth")), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Global("result")->real, 13);
}

// Body of a with-block that appends the visited instance's number (its x: 1 for id 100001, ...)
// to global.order.
constexpr const char* kRecordVisit = R"(
    push.v global.order
    push.i 10
    mul.i.v
    push.v builtin.x
    add.v.v
    pop.v.v global.order
)";

std::string WithOver(int target, const std::string& body, const std::string& after = "") {
    return "push.i 0\nconv.i.v\npop.v.v global.order\npush.l " + std::to_string(target) + "\nconv.l.i\npushenv end\nbody:\n" + body +
           "\nend:\npopenv body\n" + after;
}

TEST_F(BytecodeGame, WithBlocksVisitInstancesInTheirOrder) {
    const struct {
        int instances;
        int target;
        double order;
    } rows[] = {
        {3, 0, 321},  // three or more: from the last collected
        {2, 0, 12},   // two: the first collected first
        {1, 0, 1},
        {3, 100002, 2},
        {3, 1, 0},    // no object 1: straight to the end
        {3, -3, 321},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.target);
        GameCode game;
        game.create = "push.i 0\npopz.i";
        game.instances = r.instances;
        // Room creation code runs once, after the instances exist; self is kept by the block.
        game.roomCreation = "push.i 5\nconv.i.v\npop.v.v self.mark\n" +
                            WithOver(r.target, kRecordVisit, "push.v self.mark\npop.v.v global.markAfter");
        Load(game);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
        EXPECT_EQ(Global("order")->real, r.order);
        EXPECT_EQ(Global("markAfter")->real, 5) << "self is back after the block";
        TearDown();
        SetUp();
    }
}

// Leaving the block once global.order exceeds a threshold (popenv.exit, then a jump past the
// block's popenv), from each kind of with-frame: two targets (first or last visit) and a list.
TEST_F(BytecodeGame, LeavingAWithBlockEarlyRestoresSelfAndOther) {
    const struct {
        int instances;
        int threshold;
        double order;
    } rows[] = {{2, 0, 1}, {2, 10, 12}, {3, 0, 3}, {3, 10, 32}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.instances * 100 + r.threshold);
        const std::string leave = std::string(kRecordVisit) + "push.v global.order\npush.i " + std::to_string(r.threshold) +
                                  "\nconv.i.v\nset.v.v gt\nbf end\npopenv.exit\nb out\n";
        GameCode game;
        game.create = "push.i 0\npopz.i";
        game.instances = r.instances;
        game.roomCreation = "push.i 5\nconv.i.v\npop.v.v self.mark\n" + WithOver(0, leave) +
                            "out:\npush.v self.mark\npop.v.v global.markAfter";
        Load(game);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
        EXPECT_EQ(Global("order")->real, r.order);
        EXPECT_EQ(Global("markAfter")->real, 5);
        TearDown();
        SetUp();
    }
}

// Inside the block other is the code's self.
TEST_F(BytecodeGame, WithBlockOtherIsTheOuterSelf) {
    GameCode game;
    game.create = "push.i 0\npopz.i";
    game.instances = 2;
    game.roomCreation = "push.i 5\nconv.i.v\npop.v.v self.mark\n" +
                        WithOver(100001, "push.v other.mark\npop.v.v global.otherMark");
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("otherMark")->real, 5);
}

// with (struct) runs once with the struct as self: the target -9 takes the value below it.
TEST_F(BytecodeGame, WithBlockOverAStructValue) {
    Load(R"(
        call.i @@NewObject@@ 0
        pop.v.v global.s
        push.v global.s
        push.i -9
        pushenv end
    body:
        push.i 3
        conv.i.v
        pop.v.v self.k
    end:
        popenv body
        push.v global.s
        push.v stack.k
        pop.v.v global.k
        push.v self.x
        pop.v.v global.selfX
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("k")->real, 3);
    EXPECT_EQ(Global("selfX")->real, 1) << "the instance is self again";
}

// try { with the handler at label catch and no finally block.
const std::string kOpenTryWithCatch = R"(
    push.i -1
    conv.i.v
    push.i @catch
    conv.i.v
    call.i @@try_hook@@ 2
    popz.v
)";

// try { scr_middle(3) } catch (e) { ... }: scr_middle runs a with-block on the second instance and
// calls scr_thrower, which throws; the catch block sees the thrown value, its own argument and its
// own self again.
TEST_F(BytecodeGame, ATryBlockCatchesWhatIsThrownTwoCallsDeeper) {
    texts = {"boom"};
    GameCode game;
    game.create = "push.i 0\npopz.i";
    game.instances = 2;
    game.roomCreation = "push.i 5\nconv.i.v\npop.v.v self.mark\npush.i 5\nconv.i.v\ncall.i scr_try 1\npop.v.v global.tryResult";
    game.scripts = {
        {"scr_try", kOpenTryWithCatch + R"(
            push.i 3
            conv.i.v
            call.i scr_middle 1
            popz.v
            call.i @@try_unhook@@ 0
            popz.v
            push.i 0
            conv.i.v
            ret.v
        catch:
            pop.v.v global.caught
            call.i @@finish_catch@@ 0
            popz.v
            call.i @@try_unhook@@ 0
            popz.v
            push.v arg.argument0
            pop.v.v global.argAfter
            push.v self.mark
            pop.v.v global.markAfter
            push.i 1
            conv.i.v
            ret.v
        )", 1},
        {"scr_middle", R"(
            push.l 100002
            conv.l.i
            pushenv end
        body:
            call.i scr_thrower 0
            popz.v
        end:
            popenv body
            push.i 0
            conv.i.v
            ret.v
        )", 1},
        {"scr_thrower", R"(
            push.s "boom"
            conv.s.v
            call.i @@throw@@ 1
            popz.v
            push.i 0
            conv.i.v
            ret.v
        )"},
    };
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Text(Global("caught")), "boom");
    EXPECT_EQ(Global("argAfter")->real, 5);
    EXPECT_EQ(Global("markAfter")->real, 5) << "self is the catching code's";
    EXPECT_EQ(Global("tryResult")->real, 1);
}

// A debugger's expression that opens a try block of its own does not resume at a handler offset of
// its choosing: the error it throws leaves the expression, and the handler (which would set g)
// never runs.
TEST_F(BytecodeGame, ADebuggersExpressionDoesNotCatchItsOwnError) {
    Load("push.i 21\nconv.i.v\npop.v.v global.g");
    const std::vector<uint8_t> package = querytest::Expression{kOpenTryWithCatch + R"(
        push.i 1
        conv.i.v
        call.i @@throw@@ 1
        exit.i
    catch:
        push.i 5
        conv.i.v
        pop.v.v global.g
    )"}.Bytes();
    double result = 0;
    EXPECT_FALSE(Debug_ExecuteExpression(package.data(), int32_t(package.size()), &result));
    EXPECT_EQ(Global("g")->real, 21);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
}

}  // namespace
}  // namespace VH_UNITY_ID
