// Rows over the current script's arguments, the captions, the room and its instances.
#include "runner/shell/room.h"
#include "runner/shell/builtin_variable_game_rows.h"

#include <optional>
#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/instance.h"
#include "runner/core/standins/error_context.h"
#include "runner/shell/room_instances.h"
#include "runner/core/code.h"
#include "runner/core/current_args.h"
#include "runner/core/rvalue_string.h"
#include "tests/core/variable_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using namespace vartest;

// Runs each test as if inside a script call whose three arguments are 10, 11 and 12, and reaches
// the variables by name through the built-in table. Captions, room order, pending room change and
// the error flag are process-wide, so SetUp and TearDown reset what a test could leave to the next
// one.
class GameRows : public VariableFixture {
protected:
    void SetUp() override {
        VariableFixture::SetUp();
        Core_State().errors.occurred = false;
        Room_SetPendingChange(-1);  // a game that ended earlier in this process leaves its ending pending
        for (RValue& v : slots) v = Num(0);
        slots[0] = Num(10);
        slots[1] = Num(11);
        slots[2] = Num(12);
        // The slots must be filled first. The scope refers to these very values, not copies: a
        // write to argument 1 shows up in slots[1].
        arguments.emplace(3, slots);
    }
    void TearDown() override {
        // The scope ends before the slots it refers to are released.
        arguments.reset();
        for (RValue& v : slots) RValue_Release(&v);
        BuiltinVar_ResetCaptions();
        RoomInstances_SetCurrent(nullptr);
        RoomInstances_SetOrder({});
        Room_SetPendingChange(-1);
        VariableFixture::TearDown();
    }
    // Gives false when the row refused; out keeps what was read.
    bool Read(const char* name, int32_t index, RValue* out) {
        // Whatever out held is overwritten, not released, so a test that read a string releases it
        // before reading into the same variable again.
        RValue_InitUnset(out);
        return BuiltinVar_Get(nullptr, BuiltinVar_FindByName(name), index, out);
    }
    bool Write(const char* name, int32_t index, const RValue& v) {
        return BuiltinVar_Set(nullptr, BuiltinVar_FindByName(name), index, &v);
    }
    // The flag is cleared only in SetUp, so an empty result means no error since the test began,
    // not merely since the last call.
    std::string Reported() const { return Core_State().errors.occurred ? Error_LastText() : ""; }

    RValue slots[3];
    std::optional<CurrentArgsScope> arguments;
};

TEST_F(GameRows, ArgumentReadsAndTheMissingOnes) {
    RValue out;
    EXPECT_TRUE(Read("argument", 2, &out));
    EXPECT_EQ(out.real, 12.0);
    EXPECT_TRUE(Read("argument1", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 11.0);
    // With three arguments passed, the named form argument5 succeeds and gives undefined, while
    // the indexed argument[5] below is refused with an error.
    EXPECT_TRUE(Read("argument5", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(RValue_Kind(&out), KIND_UNDEFINED);
    EXPECT_TRUE(Read("argument_count", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 3.0);
    EXPECT_FALSE(Read("argument", 5, &out));
    EXPECT_EQ(Reported(), "illegal access of argument, argument is not provided to script");
}

TEST_F(GameRows, ArgumentWritesBeyondTheCallAreRefused) {
    EXPECT_TRUE(Write("argument", 1, Num(99)));
    EXPECT_EQ(slots[1].real, 99.0);
    EXPECT_FALSE(Write("argument", 5, Num(1)));
    EXPECT_EQ(Reported(), "illegal access of argument, argument is not provided to script");
    // Writing is stricter than reading here: a missing named argument reads as undefined but
    // cannot be assigned.
    EXPECT_FALSE(Write("argument7", ARRAY_INDEX_WHOLE, Num(1)));
    EXPECT_TRUE(Write("argument", 40, Num(5)));  // any other index means 0
    EXPECT_EQ(slots[0].real, 5.0);
}

TEST_F(GameRows, ErrorLastSharesItsTextAndConvertsOtherValues) {
    RValue text;
    RValue_InitString(&text, "bad thing");
    EXPECT_TRUE(Write("error_last", ARRAY_INDEX_WHOLE, text));
    RValue out;
    ASSERT_TRUE(Read("error_last", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.str, text.str);  // the engine's record, shared
    RValue_Release(&out);
    RValue_Release(&text);
    EXPECT_TRUE(Write("error_last", ARRAY_INDEX_WHOLE, Num(7)));
    ASSERT_TRUE(Read("error_last", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(RValue_Kind(&out), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(out.str), "7");
    RValue_Release(&out);
    RValue none;
    RValue_InitUnset(&none);
    // With no error value set, the variable still reads as a string, an empty one.
    Error_SetLastError(&none);
    ASSERT_TRUE(Read("error_last", ARRAY_INDEX_WHOLE, &out));
    EXPECT_STREQ(RValueString_Text(out.str), "");
    RValue_Release(&out);
}

TEST_F(GameRows, CaptionsShareTextsAndConvertOtherValues) {
    RValue out;
    ASSERT_TRUE(Read("caption_score", ARRAY_INDEX_WHOLE, &out));
    EXPECT_STREQ(RValueString_Text(out.str), "Score: '");
    RValue_Release(&out);
    RValue text;
    RValue_InitString(&text, "Points: ");
    EXPECT_TRUE(Write("caption_lives", ARRAY_INDEX_WHOLE, text));
    ASSERT_TRUE(Read("caption_lives", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.str, text.str);  // one record, shared by reference
    // The three references are text, the stored caption and out.
    EXPECT_EQ(text.str->refCount.load(), 3);
    RValue_Release(&out);
    RValue_Release(&text);
    EXPECT_TRUE(Write("caption_health", ARRAY_INDEX_WHOLE, Num(42)));
    ASSERT_TRUE(Read("caption_health", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(RValue_Kind(&out), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(out.str), "42");
    RValue_Release(&out);
    EXPECT_TRUE(Read("show_score", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 1.0);
    EXPECT_TRUE(Write("show_lives", ARRAY_INDEX_WHOLE, Num(0.6)));
    // The row does not keep the fraction: 0.6 reads back as 1.
    EXPECT_TRUE(Read("show_lives", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 1.0);
}

TEST_F(GameRows, RoomAndItsInstances) {
    RValue out;
    // Without a current room the count is -1, which tells that case from an empty room's 0.
    EXPECT_TRUE(Read("instance_count", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, -1.0);
    RoomInstances room;
    room.index = 1;
    CInstance a(0, 0, 100007, -1, false);
    // The room holds a plain pointer to the local instance, so both must outlive every read below.
    room.active.push_back(&a);
    RoomInstances_SetCurrent(&room);
    RoomInstances_SetOrder({0, 1, 4});
    EXPECT_TRUE(Read("instance_count", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 1.0);
    EXPECT_TRUE(Read("instance_id", 0, &out));
    EXPECT_EQ(out.real, 100007.0);
    // Only index 0 is filled; an index past the active instances gives -4 and the read still
    // succeeds.
    EXPECT_TRUE(Read("instance_id", 1, &out));
    EXPECT_EQ(out.real, -4.0);
    EXPECT_TRUE(Read("room", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(RValue_Kind(&out), KIND_REF);
    // A room reads as a reference whose low 32 bits are the room index.
    EXPECT_EQ(int32_t(out.i64 & 0xFFFFFFFF), 1);
    // The last room comes from the order list {0, 1, 4}, so it is 4 and not the list's length.
    EXPECT_TRUE(Read("room_last", ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(int32_t(out.i64 & 0xFFFFFFFF), 4);
    for (int r = 0; r <= 4; ++r) Room_AddTemplate(new CRoom());  // room_goto checks the room exists
    // The write only records room 4 as the pending change.
    EXPECT_TRUE(Write("room", ARRAY_INDEX_WHOLE, Num(4)));
    EXPECT_EQ(Room_PendingChange(), 4);
    Room_FreeAll();
    // The current room is a local about to go out of scope, so the global pointer is cleared
    // first.
    RoomInstances_SetCurrent(nullptr);
}
}  // namespace
}  // namespace VH_UNITY_ID
