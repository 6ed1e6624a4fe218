// Linking the loaded code by name: FUNC and VARI occurrence chains, old-format renumbering, and the
// compiled-code descriptor's link entries.
#include <gtest/gtest.h>

#include "runner/core/builtin_table.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/extensions.h"
#include "runner/core/script.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/shell/code_linking.h"
#include "runner/shell/runner_process.h"
#include "tests/shell/startup_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using startuptest::BuildWithCodeOffset;
using startuptest::WriteRawCode;

namespace {

// Gives registered names a function pointer; the tests look at the ids linking assigns, not at
// calls.
void NoOp(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {}

class CodeLinkingTest : public ::testing::Test {
protected:
    // Names are cleared before the test as well as after it, because the expected ids are literal
    // and count from an empty table.
    void SetUp() override {
        ClearNames();
        Variable_InitNameTables(0, 0);
        CodeVariableList_Reset(0);
        Core_State().errors.showDialogs = false;
    }
    void TearDown() override {
        ClearNames();
        Core_State().errors.showDialogs = true;
    }
    // Empties the tables in which a function name can be found: builtins, scripts, extension names
    // and compiled functions. A leftover entry could shift an id or shadow a name.
    static void ClearNames() {
        Builtin_FreeTable();
        Script_Free();
        ExtensionNames_Clear();
        CompiledFunctions_Clear();
    }
    static uint32_t Word(const GameDataFile& file, uint32_t offset) { return file.U32(offset); }
};

// CODE words: [0x0000FFF5, distance 8, 0, 0x1234]; FUNC links two occurrences at code+8 and code+16.
std::vector<uint8_t> FunctionFile(const char* name, uint32_t version, uint32_t distance, uint32_t occurrences,
                                  int64_t firstDelta = 8) {
    return BuildWithCodeOffset([&](GameDataWriter& w, uint32_t code) {
        // The first word lands at code+4. That puts 0xFFF5 just before the first occurrence, the
        // distance 8 in the occurrence at code+8, a zero at code+12 and 0x1234 in the second
        // occurrence at code+16.
        WriteRawCode(w, {0x0000FFF5u, distance, 0, 0x1234});
        // From the new format on, a record holds the address of the word to patch; before it, the
        // address 4 bytes lower. With firstDelta 8 the record stores code+8 or code+4, and both
        // lead to the word at code+8.
        const uint32_t wordDelta = version >= kNewCodeFormatVersion ? 0 : 4;
        GameData_WriteFunctions(w.Add(GameData_Tag("FUNC")),
                                {{name, occurrences, uint32_t(int64_t(code) + firstDelta - wordDelta)}}, version);
    });
}

TEST_F(CodeLinkingTest, FunctionChainGetsTheIdAndTheMarkedFormAfter0xFFF5) {
    // Takes id 0, so the function under test gets id 1 and a linked word can't be mistaken for a
    // zero one.
    Builtin_Register("fixture_first", NoOp, 0);
    Builtin_Register("fixture_builtin", NoOp, 1);
    for (uint32_t version : {17u, 14u}) {
        // Linking overwrites the distances in the file, so each version needs a freshly built one.
        GameDataFile file = GameDataFile::FromBytes(FunctionFile("fixture_builtin", version, 8, 2));
        const GameDataChunk* code = file.Find(GameData_Tag("CODE"));
        GameData_LinkFunctions(file, *file.Find(GameData_Tag("FUNC")), version, code);
        // The word before this occurrence is 0xFFF5, so the id is stored with 0x5000000 added. The
        // second occurrence follows a zero word and gets the plain id.
        EXPECT_EQ(Word(file, code->offset + 8), 1u | 0x5000000u) << version;
        EXPECT_EQ(Word(file, code->offset + 16), 1u) << version;
        EXPECT_EQ(Word(file, code->offset + 12), 0u);  // words between occurrences stay
    }
}

// The record has no occurrences, yet its name must still resolve: the lookup does not depend on
// any code using the function.
TEST_F(CodeLinkingTest, UnknownFunctionEndsTheRunWithExitCodeOne) {
    GameDataFile file = GameDataFile::FromBytes(FunctionFile("no_such_fn", 17, 8, 0));
    // A try block in place of EXPECT_THROW, because the exit code carried by the exception is
    // checked too.
    try {
        GameData_LinkFunctions(file, *file.Find(GameData_Tag("FUNC")), 17, file.Find(GameData_Tag("CODE")));
        FAIL() << "no exit";
    } catch (const RunnerExitRequest& e) {
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_STREQ(Error_LastText(), "Error on load\nUnable to find function no_such_fn\n");
}

TEST_F(CodeLinkingTest, CorruptChainsAreRefusedBeforeAnyWriteOutsideTheCode) {
    Builtin_Register("fixture_builtin", NoOp, 1);
    const struct {
        const char* what;
        uint32_t distance, occurrences;
        int64_t firstDelta;
    } cases[] = {
        {"first occurrence before the code", 8, 1, -64},
        {"first occurrence past the code", 8, 1, 4096},
        {"chain running past the code", 4096, 2, 8},
        {"chain standing still", 0, 3, 8},
    };
    // The code is a few words long, so -64 and 4096 both point outside it. In the third case the
    // first occurrence is valid and the next one would be at code+8+4096. In the last, distance 0
    // would lead back to the same word for all 3 occurrences.
    for (const auto& c : cases) {
        GameDataFile file = GameDataFile::FromBytes(FunctionFile("fixture_builtin", 17, c.distance, c.occurrences, c.firstDelta));
        EXPECT_THROW(GameData_LinkFunctions(file, *file.Find(GameData_Tag("FUNC")), 17, file.Find(GameData_Tag("CODE"))),
                     GameDataError)
            << c.what;
    }
    // A record with an occurrence but no code chunk to hold it must give the same error, not a
    // read through the null pointer.
    GameDataFile noCode = GameDataFile::FromBytes(FunctionFile("fixture_builtin", 17, 8, 1));
    EXPECT_THROW(GameData_LinkFunctions(noCode, *noCode.Find(GameData_Tag("FUNC")), 17, nullptr), GameDataError);
}

TEST_F(CodeLinkingTest, VariableChainKeepsTheTopBitsAndFollowsTheSignedDistance) {
    GameDataFile file = GameDataFile::FromBytes(BuildWithCodeOffset([](GameDataWriter& w, uint32_t code) {
        // Occurrences at code+8 (distance 8) and code+16; the patched words lie 4 bytes after them.
        WriteRawCode(w, {0, 0, 0xA0000000u | 8u, 0, 0xF8000000u, 0});
        VariablesRecord vars;
        // Two occurrences starting at code+8: the words to patch are at code+8+4 = code+12 and,
        // after the distance 8, at code+16+4 = code+20.
        vars.entries.push_back({"fixture_var", 0, -1, 2, code + 8});
        GameData_WriteVariables(w.Add(GameData_Tag("VARI")), vars, 17);
    }));
    const GameDataChunk* code = file.Find(GameData_Tag("CODE"));
    ASSERT_TRUE(GameData_LinkVariables(file, *file.Find(GameData_Tag("VARI")), 17, code));
    const int32_t id = Variable_FindByName("fixture_var");
    ASSERT_GE(id, VARIABLE_MEMBER_ID_BASE);
    // The low bits held the distance 8 and now hold the id, while 0xA0000000 stays. The chain must
    // therefore read the distance before it writes the id.
    EXPECT_EQ(Word(file, code->offset + 12), 0xA0000000u | uint32_t(id));
    EXPECT_EQ(Word(file, code->offset + 20), 0xF8000000u | uint32_t(id));
}

TEST_F(CodeLinkingTest, OldFormatVariableWithoutANameEndsTheRun) {
    GameDataFile file = GameDataFile::FromBytes(BuildWithCodeOffset([](GameDataWriter& w, uint32_t) {
        WriteRawCode(w, {0, 0, 0, 0});
        ChunkBuilder& vari = w.Add(GameData_Tag("VARI"));
        for (int i = 0; i < 3; ++i) vari.Zeros(12);  // three records, the first has name offset 0
    }));
    // Name offset 0 gives an empty name, so the message checked below has nothing after "variable
    // ".
    EXPECT_THROW(GameData_LinkVariables(file, *file.Find(GameData_Tag("VARI")), 14, file.Find(GameData_Tag("CODE"))),
                 RunnerExitRequest);
    EXPECT_STREQ(Error_LastText(), "Error on load\nUnable to find variable \n");
}

TEST_F(CodeLinkingTest, OldComparisonOpcodesBecome21WithTheirKind) {
    // The opcode sits in the top byte and the comparison kind goes to bits 8 and up: 19 becomes 21
    // with kind 3, and 22 becomes 21 with kind 6. Bits 16-19, here 2, and bit 20 are carried over.
    EXPECT_EQ(GameData_RenumberInstruction(19u << 24 | 0x00120000u), 21u << 24 | 0x00120000u | 3u << 8);
    EXPECT_EQ(GameData_RenumberInstruction(22u << 24), 21u << 24 | 6u << 8);
    // 23 is not folded into 21; it moves down to 22 and gets no kind.
    EXPECT_EQ(GameData_RenumberInstruction(23u << 24), 22u << 24);
    EXPECT_EQ(GameData_RenumberInstruction(31u << 24 | 1u << 30), 31u << 24 | 1u << 30);

    // Walking skips the 8-byte operand of a double push, so operand bytes are not renumbered.
    const uint32_t push = 1u << 30 | 2u << 24;  // type 0 in bits 16-19
    // Shaped like an instruction with opcode 17, so a walk that went on 4 bytes after the push
    // would take it for one.
    const uint32_t operand = 17u << 24;
    const uint32_t words[] = {19u << 24, push, operand, operand, 1u << 24};
    GameDataWriter w;
    CodeEntryRecord entry;
    entry.name = "gml_Script_old";
    entry.length = sizeof words;
    entry.bytecode = reinterpret_cast<const uint8_t*>(words);
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {entry}, 14);
    GameDataFile file = GameDataFile::FromBytes(w.Finish());
    const GameDataChunk& code = *file.Find(GameData_Tag("CODE"));
    GameData_ConvertCode(file, code, 14);
    // The word at chunk offset 4 is the file offset of the first entry, whose instructions start 8
    // bytes into it in this version.
    const uint32_t at = file.U32(code.offset + 4) + 8;
    EXPECT_EQ(file.U32(at), 21u << 24 | 3u << 8);
    // Push changes from 2 to 6 while bit 30 is kept.
    EXPECT_EQ(file.U32(at + 4), 1u << 30 | 6u << 24);
    EXPECT_EQ(file.U32(at + 8), operand);
    EXPECT_EQ(file.U32(at + 12), operand);
    // The walk resumed at the right place: 4 bytes of push and 8 of operand lead from offset 4 to
    // 16, where opcode 1 becomes 5.
    EXPECT_EQ(file.U32(at + 16), 5u << 24);
}

// "shadowed" exists as builtin, extension and script, and "ext_shadowed" as builtin and extension.
// A script wins over an extension, and an extension over a builtin.
TEST_F(CodeLinkingTest, DescriptorLinksResolveByNameWithScriptsShadowingExtensionsAndBuiltins) {
    Builtin_Register("fixture_zero", NoOp, 0);
    Builtin_Register("fixture_builtin", NoOp, 0);
    Builtin_Register("shadowed", NoOp, 0);
    Builtin_Register("ext_shadowed", NoOp, 0);
    ExtensionNames_Add("ext_shadowed");
    ExtensionNames_Add("shadowed");
    Script_Add("shadowed", -1);
    Script_Add("vhl_Script_fixture_script", -1);

    // A slot holding -1 is given a new id. One that already holds a member id keeps it, and the
    // name is registered under that id.
    int32_t var = -1, member = VARIABLE_MEMBER_ID_BASE + 7;
    int32_t builtin = 0, script = 0, ext = -1, missing = 0, row = 0;
    const VhlVariableLink variables[] = {{"fixture_link_var", &var}, {"fixture_member", &member}};
    const VhlVariableLink functions[] = {
        {"fixture_builtin", &builtin}, {"shadowed", &script}, {"ext_shadowed", &ext}, {"no_such_fn", &missing}};
    CompiledFunctions_Add("vhl_Script_fixture_script", nullptr, &row);
    // Names no registered script and passes no slot for an id, so linking has to get past it
    // without either.
    CompiledFunctions_Add("vhl_Object_obj_unlinked_Create_0", nullptr);
    CompiledCodeDescriptor d;
    d.variables = variables;
    d.variableCount = 2;
    d.functionLinks = functions;
    d.functionLinkCount = 4;
    GameData_LinkCompiledCode(d);

    EXPECT_GE(var, VARIABLE_MEMBER_ID_BASE);
    EXPECT_STREQ(Variable_NameOf(var), "fixture_link_var");
    EXPECT_EQ(Variable_FindByName("fixture_member"), VARIABLE_MEMBER_ID_BASE + 7);
    EXPECT_EQ(builtin, 1);
    EXPECT_EQ(script, kFunctionIdScriptBase + 0);
    EXPECT_EQ(ext, kFunctionIdExtensionBase + 0);
    // Unlike a name in the FUNC chunk, an unresolved link does not end the run; its slot is set to
    // -1.
    EXPECT_EQ(missing, -1);
    // The slot given with the compiled script receives the script's id: it was added second, so
    // its index is 1.
    EXPECT_EQ(row, kFunctionIdScriptBase + 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
