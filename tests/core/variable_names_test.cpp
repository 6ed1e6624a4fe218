#include "runner/core/variable_names.h"
#include <gtest/gtest.h>

#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/engine_globals.h"

namespace {
class VariableNames : public ::testing::Test {
protected:
    void SetUp() override {
        BuiltinVar_InitTable();
        Variable_InitNameTables(0, 0);  // names an earlier test added would shift every id
        CodeVariableList_Reset(0);
    }
    void TearDown() override { Variable_SetNewFormat(false); }
};
}  // namespace

TEST_F(VariableNames, MemberNamesRoundTripAndTheTableGrows) {
    int before = g_MemberNameTable.Used();
    for (int i = 0; i < 50; ++i) {
        std::string name = "member_rt_" + std::to_string(i);
        int32_t id = Variable_FindOrAddName(name.c_str());
        EXPECT_EQ(id, VARIABLE_MEMBER_ID_BASE + before + i);
        EXPECT_EQ(Variable_FindOrAddName(name.c_str()), id);
        EXPECT_EQ(Variable_FindByName(name.c_str()), id);
        EXPECT_EQ(Variable_LookupName(name.c_str()), id);
    }
    EXPECT_GE(g_MemberNameTable.Capacity(), before + 50);
    Variable_SetNewFormat(true);
    EXPECT_STREQ(Variable_NameOf(VARIABLE_MEMBER_ID_BASE + before + 49), "member_rt_49");
    // The old format asks the code variable list; names made at run time are still found.
    Variable_SetNewFormat(false);
    EXPECT_STREQ(Variable_NameOf(VARIABLE_MEMBER_ID_BASE + before + 3), "member_rt_3");
    EXPECT_STREQ(Variable_NameOf(VARIABLE_MEMBER_ID_BASE + 9999999), "<unknown variable>");
    EXPECT_STREQ(Variable_NameOf(BuiltinVar_FindByName("image_angle")), "image_angle");
    EXPECT_EQ(Variable_FindByName(nullptr), -1);
    EXPECT_EQ(Variable_FindOrAddName(nullptr), -1);
}

TEST_F(VariableNames, BuiltinNamesResolveToRowsEverywhere) {
    int32_t row = BuiltinVar_FindByName("speed");
    EXPECT_EQ(Variable_FindOrAddName("speed"), row);
    // A member stored under a built-in name is found again by that name.
    EXPECT_EQ(Variable_FindByName("speed"), row);
    EXPECT_EQ(Variable_ResolveName("speed"), row);
    EXPECT_EQ(Variable_FindForDebugger("speed", 7), row);
    EXPECT_EQ(Variable_FindForDebugger("debugger_only_name", 0), -1);
    Variable_AddName("debugger_only_name", 100777);
    EXPECT_EQ(Variable_FindForDebugger("debugger_only_name", 4), 100777);
    EXPECT_EQ(Variable_FindForDebugger("debugger_only_name", 3), -1);
}

TEST_F(VariableNames, CodeVariableListLinksByName) {
    CodeVariableList_Reset(3);  // empty slots are skipped
    int32_t a = Code_Variable_Find("link_a");
    EXPECT_EQ(a, VARIABLE_MEMBER_ID_BASE + 3);
    EXPECT_EQ(Code_Variable_Find("link_a"), a);
    EXPECT_EQ(Code_Variable_Find("link_b"), a + 1);
    EXPECT_STREQ(Variable_NameOf(a + 1), "link_b");
    // A link entry that carries its id is stored at that position.
    Variable_StoreLinkedName("link_fixed", VARIABLE_MEMBER_ID_BASE + 1);
    EXPECT_EQ(Code_Variable_Find("link_fixed"), VARIABLE_MEMBER_ID_BASE + 1);
    EXPECT_EQ(Variable_LookupName("link_fixed"), VARIABLE_MEMBER_ID_BASE + 1);
    CodeVariableList_Reset(0);
}

TEST_F(VariableNames, PreloadedNamesResolveToTheirSlot) {
    int32_t slot = Variable_AddPreloadedName("global_slot_name");
    EXPECT_EQ(Variable_ResolveName("global_slot_name"), slot);
}
