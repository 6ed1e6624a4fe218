// Bytecode units of a tool-written game run by the runner: the object's events are bytecode of the
// code chunk (no compiled code), executed by the interpreter when the room starts and steps; the
// test reads what they left in globals and instance variables.
#include <gtest/gtest.h>

#include "runner/core/debug/profiler.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/shell/command_line.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vmtest::BytecodeGame;

constexpr const char* kSetXAndGlobal = R"(
    push.i 5
    conv.i.v
    pop.v.v self.x
    push.s "hi"
    conv.s.v
    pop.v.v global.g
)";

TEST_F(BytecodeGame, CreateEventSetsAnInstanceVariableAndAGlobal) {
    Load(kSetXAndGlobal);
    Step();
    EXPECT_EQ(Self("x")->real, 5);
    EXPECT_EQ(Text(Global("g")), "hi");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
}

// The debugger loop runs while the profiler is active; it dispatches through the opcode table in
// place of the unit's pre-decoded handlers and must give the same results.
TEST_F(BytecodeGame, TheProfiledLoopGivesTheSameResults) {
    Profiler::Init("vm_profile.txt", 1, nullptr);
    Profiler::BeginFrame();
    ASSERT_NE(Core_State().profiler.active, 0);
    Load(kSetXAndGlobal);
    Step();
    Profiler::Free();
    EXPECT_EQ(Self("x")->real, 5);
    EXPECT_EQ(Text(Global("g")), "hi");
}

TEST_F(BytecodeGame, WithOldExecNothingRuns) {
    Runner_ParseArguments({"kavrasto", "-oldexec"});
    Load("push.i 5\nconv.i.v\npop.v.v self.x\npush.i 1\nconv.i.v\npop.v.v global.untouched");
    Step();
    EXPECT_EQ(Self("x")->real, 1) << "the placed x";
    EXPECT_EQ(RValue_Kind(Global("untouched")), uint32_t(KIND_UNSET));
}

TEST_F(BytecodeGame, ConstantsAndConversions) {
    Load(R"(
        word 0x840F8000         ; push.i's one-word form with the immediate 0x8000
        conv.i.v
        pop.v.v global.small
        push.f 1.5
        conv.f.d
        conv.d.v
        pop.v.v global.truncated
        push.s "TRUE"
        conv.s.b
        conv.b.v
        pop.v.v global.yes
        push.l 123456789012
        pop.i.l global.asReal
        push.l 123456789012
        pop.v.l global.asInt64
        push.s "hi"
        dup.s 0
        popz.s
        conv.s.v
        pop.v.v global.copy
    )");
    EXPECT_EQ(Global("small")->real, -32768);
    EXPECT_EQ(Global("truncated")->real, 1);
    EXPECT_EQ(RValue_Kind(Global("yes")), uint32_t(KIND_BOOL));
    EXPECT_EQ(Global("yes")->real, 1);
    EXPECT_EQ(RValue_Kind(Global("asReal")), uint32_t(KIND_NUMBER));
    EXPECT_EQ(Global("asReal")->real, 123456789012.0);
    EXPECT_EQ(RValue_Kind(Global("asInt64")), uint32_t(KIND_INT64));
    EXPECT_EQ(Global("asInt64")->i64, 123456789012);
    EXPECT_EQ(Text(Global("copy")), "hi") << "the copy left by dup survives the discarded one";
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
}

// dup's swap mode moves the top int below the next one; pop's swap form puts it back.
TEST_F(BytecodeGame, SwapFormsReorderTheTopItems) {
    Load(R"(
        push.i 1
        push.i 2
        push.i 3
        dup.i 0x8801
        conv.i.v
        pop.v.v global.top
        conv.i.v
        pop.v.v global.second
        conv.i.v
        pop.v.v global.third
        push.i 4
        push.i 5
        pop.e.i 1
        conv.i.v
        pop.v.v global.swappedTop
        conv.i.v
        pop.v.v global.swappedSecond
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("top")->real, 2);
    EXPECT_EQ(Global("second")->real, 3);
    EXPECT_EQ(Global("third")->real, 1);
    EXPECT_EQ(Global("swappedTop")->real, 4);
    EXPECT_EQ(Global("swappedSecond")->real, 5);
}

// Each program fails at its first instruction that errs; the report is recorded.
TEST_F(BytecodeGame, ErrorsAreReportedInTheRuntimesWords) {
    const struct {
        const char* program;
        const char* message;
        const char* tail = nullptr;  // after the variable's index, which depends on the names made before
    } cases[] = {
        {"push.s \"abc\"\nconv.s.d\npop.i.d global.n", "unable to convert string \"abc\" to float"},
        {"push.i 1\ndup.i 0x8000", ""},
        {"push.d 1\ndup.d 0x8001", "Argument type 0 currently unhandled by DoDup swap mode"},
        {"push.g.v global.nope", "global variable name 'nope' index (", ") not set before reading it."},
        {"push.l.v local.nope", "local variable nope(", ") not set before reading it."},
        {"push.b.v builtin.#5000", "DoPushBuiltin :: variable index is out of range 5000 max is "},
        {"push.i 1\npopz.i\npopz.i", "VM stack underflow in unit_0 at 8"},
        {"popz.v", "VM stack underflow in unit_0 at 0"},
        {"push.i 1\npop.v.v stackkey.x", "VM stack underflow in unit_0 at 4"},
        {"push.v noone.x", "Unable to find any instance for object index '-4' name '<undefined>'"},
        {"push.v self.q", "Variable obj_vm.q("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Load(c.program);
        const std::string last = Error_LastText();
        if (*c.message) {
            EXPECT_NE(last.find(c.message), std::string::npos) << last;
            if (c.tail) {
                EXPECT_NE(last.find(c.tail), std::string::npos) << last;
            }
        } else {
            EXPECT_FALSE(Core_State().errors.occurred) << last;
        }
        TearDown();
        SetUp();
    }
}

// The first store to a local takes the pre-decoded pop; each target reads back what was stored.
TEST_F(BytecodeGame, VariablesReadBackThroughTheirTargets) {
    Load(R"(
        push.i 7
        conv.i.v
        pop.v.v local.tmp
        push.l.v local.tmp
        pop.v.v global.fromLocal
        push.i 9
        conv.i.v
        pop.v.v self.q
        push.v self.q
        pop.v.v global.fromSelf
        push.g.v global.fromSelf
        pop.v.v global.fromGlobal
        push.v builtin.x
        pop.v.v global.fromBuiltin
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("fromLocal")->real, 7);
    EXPECT_EQ(Self("q")->real, 9);
    EXPECT_EQ(Global("fromSelf")->real, 9);
    EXPECT_EQ(Global("fromGlobal")->real, 9);
    EXPECT_EQ(Global("fromBuiltin")->real, 1) << "the placed x";
}

TEST_F(BytecodeGame, AFailedConversionReportsAndGivesZero) {
    Load("push.i 3\nconv.i.v\npop.v.v global.n\npush.s \"abc\"\nconv.s.d\nconv.d.v\npop.v.v global.n");
    EXPECT_STREQ(Error_LastText(), "unable to convert string \"abc\" to float");
    EXPECT_EQ(Global("n")->real, 0);
}

// Preparation gives the bytecode script its unit and runs the global script on the global object.
TEST_F(BytecodeGame, ScriptsGetBytecodeUnitsAndTheGlobalScriptRuns) {
    Load("push.i 1\nconv.i.v\npop.v.v global.created", "push.i 3\nconv.i.v\npop.v.v self.fromScript");
    ASSERT_TRUE(Script_Prepare(Runner_LoadedGame().globalScripts));
    ASSERT_NE(Script_GetByIndex(0), nullptr);
    ASSERT_NE(Script_GetByIndex(0)->code, nullptr);
    EXPECT_NE(Script_GetByIndex(0)->code->buffer, nullptr);
    EXPECT_EQ(Global("fromScript")->real, 3);
    EXPECT_EQ(Global("created")->real, 1);
}

// The room's creation code is made with the room, before the code chunk is read: its unit still
// runs the bytecode.
TEST_F(BytecodeGame, TheRoomsCreationCodeRunsItsBytecode) {
    Load("push.i 1\nconv.i.v\npop.v.v global.created", "", "push.i 4\nconv.i.v\npop.v.v global.roomCode");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("roomCode")->real, 4);
}

TEST_F(BytecodeGame, AReportNamesTheUnit) {
    Load("push.v self.q");
    const RValueString* last = Error_LastError();
    ASSERT_NE(last, nullptr);
    EXPECT_NE(std::string(RValueString_Text(last)).find("unit_0"), std::string::npos) << RValueString_Text(last);
}

TEST_F(BytecodeGame, ThreeThousandPushesGrowTheStackAndPopBackInOrder) {
    std::string program;
    for (int i = 0; i < 3000; ++i) program += "push.i " + std::to_string(i) + "\nconv.i.v\n";
    // The last pushed is on top: popping into the same global leaves the first one.
    for (int i = 0; i < 3000; ++i) program += "pop.v.v global.last\n";
    program += "push.v global.last\npop.v.v global.first\n";
    Load(program);
    EXPECT_EQ(Global("first")->real, 0);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
}

TEST_F(BytecodeGame, BadReferencesReadAsUndefinedWhileIgnored) {
    // Argument 5 of a run without arguments is undefined.
    const char* program = "push.v argscope.#5\npush.v stack.x\npop.v.v global.r";
    VM_SetBadRefsIgnored(true);
    Load(program);
    EXPECT_EQ(RValue_Kind(Global("r")), uint32_t(KIND_UNDEFINED));
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    TearDown();
    SetUp();
    VM_SetBadRefsIgnored(false);
    Load(program);
    EXPECT_NE(std::string(Error_LastText()).find("cannot be resolved."), std::string::npos) << Error_LastText();
}

TEST_F(BytecodeGame, ADamagedUnitIsRefusedWithALoadError) {
    Load("push.s \"hi\"\nword 0x7F000000");
    EXPECT_NE(std::string(Error_LastText()).find("Code unit_0 refused: unknown opcode 0x7f at offset 8"), std::string::npos)
        << Error_LastText();
    EXPECT_TRUE(VMCode_Entry(0)->refused);
}

// A swap that moves the top of the stack down uncovers slots no instruction of the run wrote: they
// read as zeros, never as what an earlier item left there (here the right operand add released).
TEST_F(BytecodeGame, ASwapThatMovesTheTopDownUncoversZeros) {
    Load(R"(
        push.i 7
        popz.i
        word 0x05FFFF00
        conv.i.v
        pop.v.v global.n
        push.s "hi"
        conv.s.v
        push.s "abc"
        conv.s.v
        add.v.v
        word 0x05FFFC00
        pop.v.v global.uncovered
        pop.v.v global.joined
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    for (const char* name : {"n", "uncovered"}) {
        EXPECT_EQ(RValue_Kind(Global(name)), uint32_t(KIND_NUMBER)) << name;
        EXPECT_EQ(Global(name)->real, 0) << name;
    }
    EXPECT_EQ(Text(Global("joined")), "hiabc");
}

// A unit whose word carries another operand than its operation reads is refused at load: the
// interpreter would take the next instruction, or the bytes past the unit, as the operand. The
// forms that read what they carry still run.
TEST_F(BytecodeGame, OperandsTheirWordsDoNotCarryAreRefusedAtLoad) {
    const struct {
        const char* what;
        const char* code;
        const char* refused;  // null: runs and leaves global.r
    } cases[] = {
        {"pushv of a double", "word 0x80000000", "carries 0 operand bytes where its operation reads 8"},
        {"pushv of an int before another instruction", "word 0x80020000\npush.i 1\nconv.i.v\npop.v.v global.r",
         "carries 0 operand bytes where its operation reads 4"},
        {"pushv of a string", "word 0x80060000", "carries 0 operand bytes where its operation reads 4"},
        {"callv of a function id", "word 0x99020000", "carries 0 operand bytes where its operation reads 4"},
        {"pushref without its word", "word 0xFF0FFFF5", "carries 0 operand bytes where its operation reads 4"},
        {"push.l with an 8-byte operand", "word 0xC1000000\nword 0\nword 0", "carries 8 operand bytes where its operation reads 4"},
        {"pushv of an immediate", "pushv.e 7\nconv.i.v\npop.v.v global.r", nullptr},
        {"pushref with its word", "break.i -11 0x01000003\npop.v.v global.r", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.code);
        Step();
        if (c.refused) {
            EXPECT_TRUE(VMCode_Entry(0)->refused);
            EXPECT_NE(std::string(Error_LastText()).find(std::string("Code unit_0 refused: instruction at offset 0 ") + c.refused),
                      std::string::npos)
                << Error_LastText();
        } else {
            EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
            EXPECT_NE(RValue_Kind(Global("r")), uint32_t(KIND_UNSET));
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
