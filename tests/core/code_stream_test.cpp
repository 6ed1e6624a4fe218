// The value reader of saved games and the error-text stream console.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/err_stream_console.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/variable_value_read.h"
#include "tests/core/convert_test_util.h"
#include "tests/support/memory_buffer.h"

namespace VH_UNITY_ID {

using valtest::Make;
using valtest::TextOf;

TEST(SavedValues, EveryKindRoundTrips) {
    LocalValue text = valtest::Str("saved");
    LocalValue array;
    // The array value is put together by hand. It gets a number and a string as elements, so the
    // reader has to handle nested values of different kinds.
    array->arr = RValueArray::Create();
    array->flags = 0;
    array->kind = KIND_ARRAY;
    RValue element = valtest::Num(2.5);
    RValue_ArrayStoreAt(array.get(), &element, nullptr, 0);
    RValue_ArrayStoreAt(array.get(), text.get(), nullptr, 1);
    RValue values[] = {valtest::Num(-1.25), valtest::Bool(1), *text, *array,       Make(KIND_PTR, 0x1234),
                       valtest::I64(-5),     valtest::Ref(0x1000005, 3), valtest::I32(-7), valtest::Undefined(),
                       Make(KIND_NULL)};
    for (const RValue& v : values) {
        vhtest::MemoryBuffer buffer;
        RValue_WriteToBuffer(&v, &buffer);
        buffer.Rewind();  // one position for writing and reading
        LocalValue back;
        ASSERT_TRUE(RValue_ReadFromBuffer(back.get(), &buffer)) << v.kind;
        EXPECT_EQ(RValue_Kind(back.get()), RValue_Kind(&v));
        EXPECT_EQ(TextOf(*back), TextOf(v));
        // Strings and arrays come back as new objects, so their pointers differ and only their
        // text is compared. The other kinds must match in their 64-bit payload.
        if (RValue_Kind(&v) != KIND_STRING && RValue_Kind(&v) != KIND_ARRAY) {
            EXPECT_EQ(back->i64, v.i64);
        }
        // The reader must take exactly the bytes that were written, or the next value in a save
        // would start at the wrong place.
        EXPECT_EQ(buffer.BytesLeft(), 0u);
    }
}

TEST(ErrStreamConsole, AppendsAndGrowsByThePieceAndAKilobyte) {
    TErrStreamConsole console;
    EXPECT_EQ(console.Capacity(), 102400u);
    // Append returns the length before the new piece, which is 0 for an empty console.
    EXPECT_EQ(console.Append("%s %d\n", "line", 1), 0u);
    EXPECT_STREQ(console.Text(), "line 1\n");
    std::string fill(10000, 'x');
    for (int i = 0; i < 10; ++i) console.Output("%s", fill.c_str());
    console.Output("%s", std::string(1000 - 7, 'x').c_str());
    std::string cut(20000, 'z');
    TErrStreamConsole other;
    other.Output("%s", cut.c_str());
    EXPECT_EQ(std::string(other.Text()).size(), 16383u);  // a piece is cut at 16,384 bytes
    std::string piece(2000, 'y');
    // 101000 + 2000 exceeds 102400, so the buffer grows by the piece and 1024 more: 102400 + 2000
    // + 1024 = 105424.
    EXPECT_EQ(console.Append("%s", piece.c_str()), 101000u);
    EXPECT_EQ(console.Capacity(), 105424u);
    EXPECT_EQ(std::string(console.Text()).size(), 103000u);
}
}  // namespace VH_UNITY_ID
