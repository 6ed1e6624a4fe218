/*
 * Saves globals and flag bytes to a memory buffer, changes the live values, loads the buffer and
 * compares. A good record must bring everything back and be read to its last byte, while a record
 * with another global count, a cut end or impossible numbers must leave the live values alone.
 * Saved fills and writes the state, Scramble wipes it, and Slot reads one global back. The last
 * two tests cover the depth limit of the value reader and globals that are also members by name.
 */
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/memory_buffer.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_value_read.h"
#include "tests/core/variable_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace vartest;

namespace {
using vhtest::MemoryBuffer;

class SavedGlobals : public VariableFixture {
protected:
    // The base set-up runs first, so the slots are made after the collector's globals exist.
    // TearDown goes the other way and drops the slots before the world is removed.
    void SetUp() override {
        VariableFixture::SetUp();
        Variable_SetGlobalCount(3);
        Variable_Global_Init();
    }
    void TearDown() override {
        Variable_SetGlobalCount(0);
        VariableFixture::TearDown();
    }
    // The result of the read is ignored; -1 is a value no test stores in a slot, so an untouched
    // destination cannot pass for a saved global.
    double Slot(int32_t slot, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue out = Num(-1);
        Variable_GetGlobalSlot(slot, index, &out);
        return out.real;
    }
    // Globals: 7, "hi", [1, 2]; flag bytes 100001 and 100009 set.
    MemoryBuffer Saved() {
        RValue v = Num(7);
        Variable_SetGlobalSlot(0, ARRAY_INDEX_WHOLE, &v);
        LocalValue text;
        RValue_AssignString(text.get(), "hi");
        Variable_SetGlobalSlot(1, ARRAY_INDEX_WHOLE, text.get());
        v = Num(1);
        // The first element write turns the slot into an array, and the second one extends it to
        // [1, 2].
        Variable_SetGlobalSlot(2, 0, &v);
        v = Num(2);
        Variable_SetGlobalSlot(2, 1, &v);
        // The table index is the flag id minus 100000, so entries 1 and 9 are flags 100001 and
        // 100009.
        Core_State().variables.globalFlags[1] = 1;
        Core_State().variables.globalFlags[9] = 1;
        MemoryBuffer buffer;
        Variable_SaveGlobals(&buffer);
        // Writing leaves the position at the end, so the buffer is rewound to let a load start at
        // the first byte.
        buffer.Rewind();
        return buffer;
    }
    void Scramble() {
        RValue zero = Num(0);
        for (int32_t slot = 0; slot < 3; ++slot) Variable_SetGlobalSlot(slot, ARRAY_INDEX_WHOLE, &zero);
        // Setting up the flag table again clears the flags, which lets a load be recognised by
        // flag 100001 turning back to 1.
        Variable_Global_Init();
    }
};
}  // namespace

TEST_F(SavedGlobals, RoundTripRestoresGlobalsAndFlags) {
    MemoryBuffer buffer = Saved();
    Scramble();
    EXPECT_TRUE(Variable_LoadGlobals(&buffer));
    EXPECT_EQ(buffer.BytesLeft(), 0u);
    EXPECT_EQ(Slot(0), 7.0);
    RValue out = Num(0);
    Variable_GetGlobalSlot(1, ARRAY_INDEX_WHOLE, &out);
    ASSERT_EQ(out.kind, KIND_STRING);
    EXPECT_STREQ(RValueString_Text(out.str), "hi");
    // The read gave out its own hold on the string, which a plain RValue does not release by
    // itself.
    RValue_Destroy(&out);
    EXPECT_EQ(Slot(2, 1), 2.0);
    EXPECT_EQ(Core_State().variables.globalFlags.Length(), 10000);
    EXPECT_EQ(Variable_GetGlobalFlag(100001), 1);
    EXPECT_EQ(Variable_GetGlobalFlag(100009), 1);
    EXPECT_EQ(Variable_GetGlobalFlag(100002), 0);
}

TEST_F(SavedGlobals, DifferentGlobalCountChangesNothing) {
    MemoryBuffer buffer = Saved();
    // The record was written with 3 globals and the live count is now 4. Slot 0 and the flag get
    // values other than the saved 7 and 1, so even a partly applied load would show.
    Variable_SetGlobalCount(4);
    RValue v = Num(5);
    Variable_SetGlobalSlot(0, ARRAY_INDEX_WHOLE, &v);
    Core_State().variables.globalFlags[1] = 0;
    std::string text = Reported([&] { EXPECT_FALSE(Variable_LoadGlobals(&buffer)); });
    EXPECT_EQ(text, "Save game format has changed");
    EXPECT_EQ(Slot(0), 5.0);
    EXPECT_EQ(Variable_GetGlobalFlag(100001), 0);
}

TEST_F(SavedGlobals, ShortOrCorruptRecordsChangeNothing) {
    MemoryBuffer whole = Saved();
    // Every truncation fails and leaves the globals as they were.
    const std::vector<uint8_t> bytes = whole.Bytes();
    // Cuts go byte by byte through the first 64 bytes, where the count and the first values lie,
    // and then in steps of 997. The loop stops short of the full size, because the whole record
    // would load.
    for (size_t cut = 0; cut < bytes.size(); cut += (cut < 64 ? 1 : 997)) {
        Scramble();
        MemoryBuffer part;
        part.SetBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        EXPECT_FALSE(Variable_LoadGlobals(&part)) << cut;
        EXPECT_EQ(Slot(0), 0.0) << cut;
        EXPECT_EQ(Variable_GetGlobalFlag(100001), 0) << cut;
    }
    // Counts larger than the bytes left are refused before anything is allocated for them.
    struct Case {
        // The 32-bit words of one record. Each starts with 3, the live global count, so the count
        // check passes and the refusal comes from a later word.
        std::vector<int32_t> words;
    } cases[] = {
        {{3, 2, 0x7FFFFFFF}},                     // array of 2^31 - 1 elements
        {{3, 0, 0, 0, 0, 0, 0, 5, 5, 0x40000000}},  // number, number, undefined, flag count too large
        {{3, 0x123456}},                          // not a value kind
    };
    for (const Case& c : cases) {
        MemoryBuffer bad;
        bad.Write(c.words.data(), c.words.size() * 4);
        bad.Rewind();
        std::string text = Reported([&] { EXPECT_FALSE(Variable_LoadGlobals(&bad)); });
        EXPECT_EQ(text, "Save game format has changed");
    }
}

TEST(VariableValueRead, NestedArraysAndDepthLimit) {
    MemoryBuffer buffer;
    // 300 arrays nested one in another: deeper than the reader follows.
    for (int i = 0; i < 300; ++i) {
        // Each pair is the array kind and a length of 1, so the next pair in the buffer becomes
        // that array's only element.
        int32_t words[2] = {2, 1};
        buffer.Write(words, sizeof words);
    }
    // 5 is the kind word of an undefined value. It completes the innermost array, so the data is
    // whole and only the depth can make the read fail.
    int32_t five = 5;
    buffer.Write(&five, 4);
    buffer.Rewind();
    RValue out;
    EXPECT_FALSE(RValue_ReadFromBuffer(&out, &buffer));
    // No partly built array is handed back on failure.
    EXPECT_EQ(out.kind, KIND_UNSET);
}

// A global the compiled code names is one of its members: the save reads and writes that member.
TEST_F(SavedGlobals, ANamedGlobalIsTheMemberTheCodeUses) {
    // A name of its own each run: the name tables live for the whole process.
    static int run = 0;
    const std::string name = "g_named_" + std::to_string(++run);
    const int32_t id = Variable_ResolveName(name.c_str(), 1, 1);
    const int32_t slot = Variable_AddPreloadedName(name.c_str());
    ASSERT_GE(id, VARIABLE_MEMBER_ID_BASE);
    QBObjectBase* global = Variable_GlobalObject();
    RValue v = Num(5);
    // The value is written under the member id, but the check after loading reads it by slot
    // number first. Both give 5 only if they reach the same global.
    Variable_SetOnObject(global, id, ARRAY_INDEX_WHOLE, &v);
    MemoryBuffer buffer;
    Variable_SaveGlobals(&buffer);
    buffer.Rewind();
    v = Num(0);
    Variable_SetOnObject(global, id, ARRAY_INDEX_WHOLE, &v);
    EXPECT_TRUE(Variable_LoadGlobals(&buffer));
    EXPECT_EQ(Slot(slot), 5.0);
    RValue out = Num(-1);
    Variable_GetFromObject(global, id, ARRAY_INDEX_WHOLE, &out);
    EXPECT_EQ(out.real, 5.0);
}
}  // namespace VH_UNITY_ID
