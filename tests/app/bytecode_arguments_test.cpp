// A bytecode script run by native code with the current arguments (as a script call runs it), with
// the whole runner's built-in variable rows: its arguments are the caller's, missing ones read
// undefined, and what it stores into one is in the caller's array afterwards; the argument rows
// read the running call's arguments.
#include <gtest/gtest.h>

#include "runner/core/code.h"
#include "runner/core/current_args.h"
#include "runner/core/script.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vmtest::BytecodeGame;

TEST_F(BytecodeGame, AScriptSeesItsCallersArgumentsAndChangesThem) {
    Load("push.i 0\npopz.i", R"(
        push.v arg.argument5
        pop.v.v global.fifth
        push.v arg.argument0
        pop.v.v global.first
        push.s "hi"
        conv.s.v
        pop.v.v arg.argument0
    )");
    CScript* script = Script_GetByIndex(0);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->PrepareCode());
    RValue args[3];
    for (int i = 0; i < 3; ++i) RValue_InitFromInt(&args[i], 10 + i), args[i].flags = 0;
    RValue result;
    RValue_InitUnset(&result);
    {
        CurrentArgsScope current(3, args);
        Code_Execute(nullptr, nullptr, script->code, &result);
    }
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(RValue_Kind(Global("fifth")), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Global("first")->real, 10);
    EXPECT_EQ(Text(&args[0]), "hi") << "the script's store is the caller's argument";
    RValue_Destroy(&args[0]);
    RValue_Destroy(&result);
}

// The argument rows read the running call's arguments: passed ones, and the declared ones padded
// with undefined; outside the call there are none again.
TEST_F(BytecodeGame, ArgumentRowsReadTheRunningCallsArguments) {
    vmasm::GameCode game;
    game.create = R"(
        push.i 30
        conv.i.v
        push.i 20
        conv.i.v
        push.i 10
        conv.i.v
        call.i scr_args 3
        popz.v
        call.i scr_four 0
        popz.v
        push.v builtin.argument_count
        pop.v.v global.outside
    )";
    game.scripts = {{"scr_args", R"(
        push.v builtin.argument_count
        pop.v.v global.count
        push.v builtin.argument0
        pop.v.v global.first
        push.v builtin.argument2
        pop.v.v global.third
        push.v builtin.argument3
        pop.v.v global.fourth
    )", 1},
                    {"scr_four", R"(
        push.v builtin.argument_count
        pop.v.v global.declared
    )", 4}};
    Load(game);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("count")->real, 3);
    EXPECT_EQ(Global("first")->real, 10);
    EXPECT_EQ(Global("third")->real, 30);
    EXPECT_EQ(RValue_Kind(Global("fourth")), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Global("declared")->real, 4);
    EXPECT_EQ(Global("outside")->real, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
