// The built-in table, name resolution and the reference-type names.
#include <gtest/gtest.h>

#include "runner/core/builtin_table.h"
#include "runner/core/extensions.h"
#include "runner/core/script.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"

namespace VH_UNITY_ID {

namespace {
// Neither handler is called in this file's tests; they exist so that comparing addresses shows
// which row holds which handler.
void HandlerA(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {}
void HandlerB(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {}

// The table, extension names and scripts outlive a single test. The ids expected below count rows
// from 0, so each test must start with an empty table, and tear-down resets all three for the
// tests that follow.
class BuiltinTable : public ::testing::Test {
protected:
    void SetUp() override { Builtin_FreeTable(); }
    void TearDown() override {
        Builtin_FreeTable();
        ExtensionNames_Clear();
        Script_Init();
    }
};
}  // namespace

TEST_F(BuiltinTable, DuplicatesKeepBothRowsAndLookupsFindTheFirst) {
    Builtin_Register("ds_grid_get", HandlerA, 3);
    Builtin_Register("ds_grid_get", HandlerA, 3);
    // Only the first row with the name is changed: row 0 gets HandlerB while row 1 keeps HandlerA.
    // The unknown name on the next line adds no row, so the count stays 2.
    Builtin_ReplaceHandler("ds_grid_get", HandlerB);
    Builtin_ReplaceHandler("no_such", HandlerB);
    EXPECT_EQ(Builtin_Count(), 2);
    const char* name = nullptr;
    BuiltinHandler h0 = nullptr, h1 = nullptr;
    int args = 0;
    Builtin_GetEntry(0, &name, &h0, &args);
    Builtin_GetEntry(1, &name, &h1, &args);
    EXPECT_EQ(h0, &HandlerB);
    EXPECT_EQ(h1, &HandlerA);
    EXPECT_EQ(args, 3);
    int id = 0;
    EXPECT_TRUE(Function_ResolveName("ds_grid_get", &id));
    EXPECT_EQ(id, 0);

    // With two rows, the valid indexes are 0 and 1. For 2 and -1 the outputs must not be written,
    // which this marker text shows.
    name = "untouched";
    Builtin_GetEntry(2, &name, &h0, &args);
    Builtin_GetEntry(-1, &name, &h0, &args);
    EXPECT_STREQ(name, "untouched");
    EXPECT_STREQ(Builtin_NameOf(nullptr), "Unknown Function");
}

TEST_F(BuiltinTable, UnavailableRowKeepsItsIdAndSaysSoWhenCalled) {
    Builtin_Register("first", HandlerA, 0);
    // A null handler still takes a row, so the ids of later rows do not shift: "first" is 0 and
    // this one is 1.
    const BuiltinFunctionEntry rows[] = {{"gpu_set_fog", nullptr, 4}};
    Builtin_RegisterRows(rows);
    int id = -1;
    ASSERT_TRUE(Function_ResolveName("gpu_set_fog", &id));
    EXPECT_EQ(id, 1);
    RValue result{};
    Builtin_CallByIndex(nullptr, nullptr, &result, 0, id, nullptr);
    EXPECT_STREQ(Error_LastText(), "gpu_set_fog() is not available in this runner yet");
}

TEST_F(BuiltinTable, GrowsPastItsBlockAndFreesToEmpty) {
    for (int i = 0; i < 1201; ++i) Builtin_Register("f", HandlerA, -1);
    EXPECT_EQ(Builtin_Count(), 1201);
    Builtin_FreeTable();
    EXPECT_EQ(Builtin_Count(), 0);
}

TEST_F(BuiltinTable, ResolvePrefersScriptThenExtensionThenBuiltin) {
    Builtin_Register("other", HandlerA, 0);
    Builtin_Register("shared", HandlerA, 0);
    int id = 0;
    EXPECT_TRUE(Function_ResolveName("shared", &id));
    // "other" holds row 0, so 1 shows that the row index really is the id.
    EXPECT_EQ(id, 1);
    ExtensionNames_Add("ext0");
    ExtensionNames_Add("shared");
    EXPECT_TRUE(Function_ResolveName("shared", &id));
    // Extension ids start at 500000, and "shared" is the second name added, giving 500000 + 1. The
    // built-in row is still there but now loses.
    EXPECT_EQ(id, 500001);
    Script_Add("shared", 0);
    Script_Add("scr", 1);
    Script_Add("shared", 2);
    EXPECT_TRUE(Function_ResolveName("shared", &id));
    EXPECT_EQ(id, 100002);  // the last script of that name
    EXPECT_FALSE(Function_ResolveName("missing", &id));
    // A failed lookup overwrites the id with -1 instead of leaving the previous 100002.
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(Function_ResolveName("", &id));
    EXPECT_FALSE(Function_ResolveName(nullptr, &id));
}

TEST(RefTypes, NamesAndIds) {
    EXPECT_STREQ(RefType_GetName(0x1000005), "script");
    EXPECT_STREQ(RefType_GetName(0x1000010), "unknown");
    EXPECT_STREQ(RefType_GetName(0x4000001), "instance");
    EXPECT_EQ(RefType_FindByName("tileset"), 0x100000d);
    EXPECT_EQ(RefType_FindByName("ds_priority"), 0x2000020);
    // The whole name has to match; a leading part of "ds_priority" is not enough.
    EXPECT_EQ(RefType_FindByName("ds_prio"), -1);
    EXPECT_EQ(RefType_FindByName(nullptr), -1);
}
}  // namespace VH_UNITY_ID
