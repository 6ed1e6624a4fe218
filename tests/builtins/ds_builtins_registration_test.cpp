#include "runner/builtins/ds/ds_grid_builtins.h"
#include "runner/core/base/release_mode.h"
#include "tests/builtins/ds_builtins_test_util.h"

using namespace dstest;

TEST_F(DsBuiltins, RegistersTheGroupsInOrderWithTheirCounts) {
    ASSERT_EQ(Builtin_Count(), 137);
    const struct {
        int index;
        const char* name;
        int argCount;
    } rows[] = {
        {0, "ds_set_precision", 1},       {1, "ds_exists", 2},
        {2, "ds_stack_create", 0},        {8, "ds_stack_push", -1},        {12, "ds_stack_read", 2},
        {13, "ds_queue_create", 0},       {24, "ds_queue_read", 2},        {25, "ds_list_create", 0},
        {31, "ds_list_add", -1},          {46, "ds_list_set_post", 3},     {47, "ds_list_set_pre", 3},
        {48, "ds_map_create", 0},         {72, "ds_map_keys_to_array", -1}, {79, "ds_map_secure_load_buffer", 1},
        {80, "ds_priority_create", 0},    {95, "ds_priority_read", 2},     {96, "ds_grid_create", 2},
        {103, "ds_grid_set", 4},          {114, "ds_grid_set_grid_region", 8}, {117, "ds_grid_get", 3},
        {136, "ds_grid_to_mp_grid", -1},
    };
    for (const auto& r : rows) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(r.index);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, r.name) << r.index;
        EXPECT_EQ(e->argCount, r.argCount) << r.name;
    }
    for (int i = 0; i < Builtin_Count(); ++i) EXPECT_EQ(std::strncmp(Builtin_EntryAt(i)->name, "ds_", 3), 0);
}

TEST_F(DsBuiltins, ReleaseModeSwapsTheGridAccessorsAndStaysInsideTheGrid) {
    BuiltinHandler checkedGet = Builtin_EntryAt(IndexOf("ds_grid_get"))->handler;
    BuiltinHandler checkedSet = Builtin_EntryAt(IndexOf("ds_grid_set"))->handler;
    RValue g = Create("ds_grid_create", {Num(2), Num(2)});
    Call("ds_grid_set", {g, Num(1), Num(1), Num(7)});

    Runner_SetReleaseMode(false);
    EXPECT_NE(Builtin_EntryAt(IndexOf("ds_grid_get"))->handler, checkedGet);
    EXPECT_NE(Builtin_EntryAt(IndexOf("ds_grid_set"))->handler, checkedSet);
    EXPECT_EQ(Call("ds_grid_get", {g, Num(1), Num(1)}).Real(), 7);
    vhtest::ConsoleLines().clear();
    Call("ds_grid_set", {g, Num(5), Num(0), Num(9)});
    Result outside = Call("ds_grid_get", {g, Num(-3), Num(40)});
    EXPECT_TRUE(outside.Undefined());
    EXPECT_TRUE(vhtest::ConsoleLines().empty()) << "no bounds line in release mode";
    Call("ds_grid_set", {g, Num(0), Num(0), Num(4)});
    EXPECT_EQ(Call("ds_grid_get", {g, Num(0), Num(0)}).Real(), 4);

    DsGrid_SelectAccessors(true);
    EXPECT_EQ(Builtin_EntryAt(IndexOf("ds_grid_get"))->handler, checkedGet);
    EXPECT_EQ(Builtin_EntryAt(IndexOf("ds_grid_set"))->handler, checkedSet);
    Runner_SetReleaseMode(true);
}
