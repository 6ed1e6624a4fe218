/*
 * Checks that Runner_Finalise clears state that outlives a single run, so a second game in the
 * same process starts empty. Each test fills the shared tables, finalises, and reads the tables
 * and counts back. The second test makes its objects through CallNamed, which looks names up in
 * the built-in table, so the registrars have to run before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runner/builtins/ds/ds_functions.h"
#include "runner/builtins/game_builtins.h"
#include "runner/builtins/mp_grid.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/draw_state.h"
#include "runner/shell/game_options.h"
#include "runner/shell/runner_main.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/sys/quobble_builtins.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

TEST(RunnerFinalise, FreesTheBuiltinTableAndEveryBufferAndResetsTheDrawState) {
    GC_InitGlobals();
    QuobbleFunctions_Init();
    const int fixed = Buffer_Create(16, 0, 1);
    const int grow = Buffer_Create(8, 1, 1);
    ASSERT_NE(Buffer_Lookup(fixed), nullptr);
    Core_State().draw.colour = 0x40123456u;  // alpha 0.25
    Runner_Finalise();
    // The next run draws from the defaults, opaque.
    EXPECT_EQ(Core_State().draw.colour, Core_State().options.game.defaultDrawColour | 0xFF000000u);
    EXPECT_EQ(Builtin_Count(), 0);
    EXPECT_EQ(Buffer_Lookup(fixed), nullptr);
    EXPECT_EQ(Buffer_Lookup(grow), nullptr);
    EXPECT_EQ(Buffer_Count(), 0);
}

namespace {
void CallNamed(const char* name, std::vector<double> numbers) {
    int id = -1;
    ASSERT_TRUE(Function_ResolveName(name, &id)) << name;
    // Sized once up front: growing this vector later would leave the addresses collected in
    // pointers dangling.
    std::vector<RValue> args(numbers.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < numbers.size(); ++i) {
        args[i].kind = KIND_NUMBER;
        args[i].real = numbers[i];
        pointers.push_back(&args[i]);
    }
    RValue result{};
    // No self or other instance is passed, so this suits only built-ins that need neither.
    Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), id, pointers.data());
}
}  // namespace

TEST(RunnerFinalise, LeavesNoDataStructuresOrGridsToTheNextGame) {
    GC_InitGlobals();
    DsFunctions_Init();
    GameFunctions_Init();
    CallNamed("ds_list_create", {});
    CallNamed("ds_map_create", {});
    CallNamed("mp_grid_create", {0, 0, 4, 4, 16, 16});
    // Seeing one grid and one list first proves that the zeros below come from Runner_Finalise.
    ASSERT_EQ(MpGrid_CountGrids(nullptr, nullptr), 1);
    int32_t highest = 0, size = 0;
    ASSERT_EQ(Ds_CountLists(&highest, &size), 1);
    Runner_Finalise();
    EXPECT_EQ(Ds_CountLists(&highest, &size), 0);
    EXPECT_EQ(Ds_CountMaps(&highest, &size), 0);
    EXPECT_EQ(MpGrid_CountGrids(nullptr, nullptr), 0);
}
}  // namespace VH_UNITY_ID
