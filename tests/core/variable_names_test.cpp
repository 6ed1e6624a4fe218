#include "runner/core/variable_names.h"
#include <gtest/gtest.h>

#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
class VariableNames : public ::testing::Test {
protected:
    void SetUp() override { BuiltinVar_InitTable(); }
    void TearDown() override { Variable_SetNewFormat(false); }
};
// The name tables only grow and objects keep the ids they hand out, so a repeated run takes new
// names instead of resetting them.
std::string Fresh(const std::string& name) {
    static int run = 0;
    return name + "_" + std::to_string(run++);
}
}  // namespace

TEST_F(VariableNames, MemberNamesRoundTripAndTheTableGrows) {
    const std::string prefix = Fresh("member_rt") + "_";
    const int before = Variable_FindOrAddName((prefix + "0").c_str()) - VARIABLE_MEMBER_ID_BASE;
    for (int i = 0; i < 50; ++i) {
        std::string name = prefix + std::to_string(i);
        int32_t id = Variable_FindOrAddName(name.c_str());
        EXPECT_EQ(id, VARIABLE_MEMBER_ID_BASE + before + i);
        EXPECT_EQ(Variable_FindOrAddName(name.c_str()), id);
        EXPECT_EQ(Variable_FindByName(name.c_str()), id);
        EXPECT_EQ(Variable_LookupName(name.c_str()), id);
    }
    EXPECT_GE(Core_State().variableNames.members.Capacity(), before + 50);
    Variable_SetNewFormat(true);
    EXPECT_EQ(Variable_NameOf(VARIABLE_MEMBER_ID_BASE + before + 49), prefix + "49");
    // The old format asks the code variable list; names made at run time are still found.
    Variable_SetNewFormat(false);
    EXPECT_EQ(Variable_NameOf(VARIABLE_MEMBER_ID_BASE + before + 3), prefix + "3");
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
    const std::string debuggerOnly = Fresh("debugger_only_name");
    EXPECT_EQ(Variable_FindForDebugger(debuggerOnly.c_str(), 0), -1);
    Variable_AddName(debuggerOnly.c_str(), 100777);
    EXPECT_EQ(Variable_FindForDebugger(debuggerOnly.c_str(), 4), 100777);
    EXPECT_EQ(Variable_FindForDebugger(debuggerOnly.c_str(), 3), -1);
}

TEST_F(VariableNames, CodeVariableListLinksByName) {
    CodeVariableList_Reset(3);  // empty slots are skipped
    int32_t a = Code_Variable_Find("link_a");
    EXPECT_GE(a, VARIABLE_MEMBER_ID_BASE + 3);
    EXPECT_EQ(Code_Variable_Find("link_a"), a);
    EXPECT_EQ(Code_Variable_Find("link_b"), a + 1);
    EXPECT_STREQ(Variable_NameOf(a + 1), "link_b");
    // A link entry that carries its id is stored at that position.
    Variable_StoreLinkedName("link_fixed", VARIABLE_MEMBER_ID_BASE + 1);
    EXPECT_EQ(Code_Variable_Find("link_fixed"), VARIABLE_MEMBER_ID_BASE + 1);
    EXPECT_EQ(Variable_LookupName("link_fixed"), VARIABLE_MEMBER_ID_BASE + 1);
    CodeVariableList_Reset(0);
}

// Linking resolves a name to its first place in the code list, also after places are written over.
TEST_F(VariableNames, CodeListGivesTheFirstPlaceOfAName) {
    CodeVariableList_Reset(0);
    const std::string dup = Fresh("dup_link"), other = Fresh("over_link");
    const int32_t base = VARIABLE_MEMBER_ID_BASE;
    Variable_StoreLinkedName(dup.c_str(), base + 5);
    Variable_StoreLinkedName(dup.c_str(), base + 2);
    EXPECT_EQ(Code_Variable_Find(dup.c_str()), base + 2);
    Variable_StoreLinkedName(other.c_str(), base + 2);  // the earlier place now names another
    EXPECT_EQ(Code_Variable_Find(dup.c_str()), base + 5);
    EXPECT_EQ(Code_Variable_Find(other.c_str()), base + 2);
    Variable_StoreLinkedName(other.c_str(), base + 5);  // and the later one too
    EXPECT_EQ(Code_Variable_Find(other.c_str()), base + 2);
    EXPECT_STREQ(Variable_NameOf(base + 5), other.c_str());
    CodeVariableList_Reset(0);
}

// A name the compiled code asks for at run time (a struct literal's member no link table holds)
// must be found again by name, or a member set under its id reads as never set.
TEST_F(VariableNames, CodeNamesAreFoundByName) {
    const std::string name = Fresh("literal_member");
    const int32_t id = Code_Variable_Find(name.c_str());
    EXPECT_EQ(Variable_FindByName(name.c_str()), id);
    EXPECT_EQ(Variable_FindOrAddName(name.c_str()), id);
    Variable_SetNewFormat(true);
    EXPECT_EQ(Variable_NameOf(id), name);
    // A name the member table gave first keeps that id.
    const std::string member = Fresh("engine_first");
    const int32_t memberId = Variable_FindOrAddName(member.c_str());
    EXPECT_EQ(Code_Variable_Find(member.c_str()), memberId);
    EXPECT_EQ(Variable_FindByName(member.c_str()), memberId);
}

TEST_F(VariableNames, PreloadedNamesResolveToTheirSlot) {
    const std::string name = Fresh("global_slot_name");
    int32_t slot = Variable_AddPreloadedName(name.c_str());
    EXPECT_EQ(Variable_ResolveName(name.c_str()), slot);
}

// Member names made before the compiled code's names are linked (the collector's root container
// is one) must not take the ids the code already holds: a game variable would overwrite them.
TEST_F(VariableNames, MemberAndCodeNamesNeverShareAnId) {
    CodeVariableList_Reset(Core_State().variableNames.members.Used());  // both lists' next positions are the same
    const std::string code = Fresh("code_var");
    const int32_t codeId = Code_Variable_Find(code.c_str());
    const std::string member = Fresh("engine_member");
    const int32_t memberId = Variable_FindOrAddName(member.c_str());
    EXPECT_NE(memberId, codeId);
    // The compiled code's link step stores its names at their ids.
    Variable_StoreLinkedName(code.c_str(), codeId);
    EXPECT_EQ(Variable_FindByName(member.c_str()), memberId);
    EXPECT_EQ(Variable_FindByName(code.c_str()), codeId);
    const std::string later = Fresh("code_var_later");
    const int32_t laterId = Code_Variable_Find(later.c_str());
    EXPECT_NE(laterId, memberId);
    EXPECT_NE(laterId, codeId);
    // A name both lists know has one id, whichever list made it first.
    EXPECT_EQ(Code_Variable_Find(member.c_str()), memberId);
    EXPECT_EQ(Variable_FindOrAddName(later.c_str()), laterId);
    CodeVariableList_Reset(0);
}
}  // namespace VH_UNITY_ID
