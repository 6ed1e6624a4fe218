/*
 * Covers the ways a value is turned into text or bytes: the general text form, the shorter number
 * form and the binary form. The general form descends into arrays and structs, keeping a global
 * quote depth and a global set of visited addresses; both must be back at zero after a conversion,
 * or the next one would quote or refuse the wrong things. Cyclic values are built by raw stores
 * and taken apart by hand before they are released.
 */
#include "runner/core/rvalue_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/memory_manager.h"
#include "tests/support/memory_buffer.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/base/console.h"
#include "tests/core/convert_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace valtest;

namespace {
// An array value holding the given elements.
LocalValue ArrayOf(const std::vector<RValue>& elements) {
    LocalValue a;
    // The first store turns the local into an array and each later index extends it by one. An
    // empty list leaves it unset, so the empty array case is built differently.
    for (size_t i = 0; i < elements.size(); ++i) RValue_SetArrayElement(a.get(), &elements[i], nullptr, int32_t(i));
    return a;
}

std::string NumberText(double d, int digits = 0) {
    char buffer[64];
    // The function returns the end of the text, or null when the buffer is too small, which is
    // shown here as "(null)".
    char* end = Number_ToText(buffer, d, digits, sizeof buffer);
    return end ? std::string(buffer, end) : std::string("(null)");
}
}  // namespace

// Whole reals print without decimals as long as they fit a 64-bit integer, others with two places.
// So -9223372036854775808 prints bare, while 1e20 is too large and gets ".00".
TEST(TextForm, Scalars) {
    const struct {
        RValue v;
        const char* text;
    } cases[] = {
        {Num(3.0), "3"},
        {Num(3.14159), "3.14"},
        {Num(-0.0), "0"},
        {Num(0.1 + 0.2), "0.30"},
        {Num(1e20), "100000000000000000000.00"},
        {Num(-2.5), "-2.50"},
        {Num(0.125), "0.12"},  // exact tie rounds to even
        {Num(-9223372036854775808.0), "-9223372036854775808"},
        {Num(NAN), "NaN"},
        {Num(INFINITY), "inf"},
        {Num(-INFINITY), "-inf"},
        {I32(-12), "-12"},
        {I64(INT64_MIN), "-9223372036854775808"},
        {Bool(0), "0"},
        {Bool(0.2), "1"},
        {Undefined(), "undefined"},
        {Make(KIND_PTR, 0xABCDEF), "0000000000ABCDEF"},
        {Make(KIND_PTR, 0), "null"},
        {Make(KIND_OBJECT, 0), "null"},
        {Ref(0x1000005, 3), "ref script 3"},
        {Ref(0x1000010, -1), "ref unknown -1"},
        {Make(KIND_VEC3), ""},
        {Make(KIND_NULL), ""},
        {Make(KIND_STRING), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(c.v), c.text) << c.text;
    RValue unset = Unset();
    // An unset value does both: it raises the error and still yields an empty text.
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(TextOf(unset), ""); }), "STRING argument is unset");
}

TEST(TextForm, StringsAreQuotedOnlyInsideContainers) {
    LocalValue a = Str("a");
    EXPECT_EQ(TextOf(*a), "a");
    LocalValue arr = ArrayOf({Num(1), *a, Undefined()});
    EXPECT_EQ(TextOf(*arr), "[ 1,\"a\",undefined ]");
    LocalValue nested = ArrayOf({*arr, I32(2)});
    EXPECT_EQ(TextOf(*nested), "[ [ 1,\"a\",undefined ],2 ]");
    LocalValue empty;
    // Index -1 creates an array without storing an element. Its text keeps the space after the
    // opening bracket and the one before the closing bracket.
    RValue_ArrayMakeWritable(empty.get(), -1);
    EXPECT_EQ(TextOf(*empty), "[  ]");
    // A depth left above zero would put quotes around the next string printed on its own.
    EXPECT_EQ(Core_State().exec.textQuoteDepth, 0);
    EXPECT_EQ(VisitedSet_Count(), 0);
}

TEST(TextForm, RecursionGuards) {
    // An array holding its own record prints the warning in place of the inner copy.
    LocalValue self = ArrayOf({Num(1), Num(2)});
    self->arr->elements[1].arr = self->arr;  // raw store: no copy on write
    self->arr->elements[1].kind = KIND_ARRAY;
    EXPECT_EQ(TextOf(*self), "[ 1,\"Warning: recursive array found\" ]");
    // Breaks the cycle before the local is released. A plain overwrite is right because the raw
    // store never added a reference.
    self->arr->elements[1] = Num(0);
    RValue nullArray = Make(KIND_ARRAY);
    EXPECT_EQ(TextOf(nullArray), "\"Warning: recursive array found\"");

    // A struct already being printed (as when a struct holds itself) is not entered again.
    alignas(16) static char fakeObject[64];
    // The address alone is enough: the visited set is consulted before anything is read from the
    // object, so these bytes are not treated as a struct.
    RValue s = Make(KIND_OBJECT, reinterpret_cast<intptr_t>(fakeObject));
    VisitedSet_Insert(fakeObject);
    EXPECT_EQ(TextOf(s), "\"Warning: recursive struct found\"");
    VisitedSet_Remove(fakeObject);
    EXPECT_EQ(VisitedSet_Count(), 0);
    EXPECT_EQ(Core_State().exec.textQuoteDepth, 0);
}

TEST(TextForm, VisitedSetKeepsOrderAndReportsStrayRemovals) {
    char cells[40];
    for (int i : {7, 3, 30, 0, 12, 25, 1, 2, 4, 5, 6, 8, 9, 10})  // beyond the first 10 entries
        VisitedSet_Insert(cells + i);
    // Insert returns the position in address order. Offsets 0 to 10 are already present, so 11
    // lands at position 11, ahead of 12, 25 and 30.
    EXPECT_EQ(VisitedSet_Insert(cells + 11), 11);
    EXPECT_TRUE(VisitedSet_Contains(cells + 30));
    EXPECT_FALSE(VisitedSet_Contains(cells + 31));
    // Static because the callback is a lambda without captures, which can reach only objects of
    // static lifetime.
    static std::vector<std::string> lines;
    lines.clear();
    Console_SetOutputCallback([](const char* line) { lines.push_back(line); });
    VisitedSet_Remove(cells + 31);
    Console_SetOutputCallback(nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "This should not happen\n"), lines.end());
    for (int i : {7, 3, 30, 0, 12, 25, 1, 2, 4, 5, 6, 8, 9, 10, 11}) VisitedSet_Remove(cells + i);
    EXPECT_EQ(VisitedSet_Count(), 0);
}

TEST(TextForm, GrowableTextAndBoundedLength) {
    char* start = nullptr;
    char* pos = nullptr;
    int capacity = 0;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        // Start and position are passed by address because growing can move the block. The 200
        // rounds write 600 characters, and the capacity has to exceed that to hold the terminator.
        Text_AppendRaw(&pos, &start, &capacity, "abc");
        expected += "abc";
    }
    EXPECT_EQ(std::string(start, pos), expected);
    EXPECT_EQ(*pos, '\0');
    EXPECT_GT(capacity, int(expected.size()));
    VH_FREE(start);
    const char bytes[4] = {'x', 'y', 'z', 'w'};
    // These four bytes have no terminator, so the bound must stop the scan; in the next call the
    // terminator stops it before the bound.
    EXPECT_EQ(Text_LengthBounded(bytes, 4), 4u);
    EXPECT_EQ(Text_LengthBounded("ab", 10), 2u);
}

TEST(NumberText, ShortestAndDigitForms) {
    // With 0 digits the text is the shortest that reads back as the same double; otherwise the
    // value is rounded to that many significant digits, so 1234.5 with 2 becomes 1200. Exponents
    // start at 1e21 and below 0.000001. Unlike the general form, this one keeps the sign of zero
    // and spells out "Infinity".
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1e21, 0, "1e+21"},
        {0.000001, 0, "0.000001"},
        {1e-7, 0, "1e-7"},
        {123e20, 0, "12300000000000000000000"},
        {0.1 + 0.2, 0, "0.30000000000000004"},
        {-1.5, 0, "-1.5"},
        {100, 0, "100"},
        {1.25e-10, 0, "1.25e-10"},
        {5e-324, 0, "5e-324"},
        {1.7976931348623157e308, 0, "1.7976931348623157e+308"},
        {NAN, 0, "NaN"},
        {INFINITY, 0, "Infinity"},
        {-INFINITY, 0, "-Infinity"},
        {0.0, 0, "0"},
        {-0.0, 0, "-0"},
        {3.14159, 3, "3.14"},
        {1.0 / 3, 2, "0.33"},
        {9.99, 2, "10"},
        {1234.5, 2, "1200"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value, c.digits), c.text) << c.text;
}

TEST(NumberText, ShortBuffersFail) {
    char buffer[32];
    EXPECT_EQ(Number_ToText(buffer, 1.0, 0, 9), nullptr);            // below digits + 10
    EXPECT_EQ(Number_ToText(buffer, 1.0, 30, sizeof buffer), nullptr);
    EXPECT_NE(Number_ToText(buffer, 1.0, 0, 10), nullptr);
    EXPECT_EQ(Number_ToText(buffer, 123e20, 0, 12), nullptr);       // 23 digits do not fit
    // The smallest accepted size is just enough here: nine characters and the terminator fill all
    // 10 bytes.
    char* end = Number_ToText(buffer, -INFINITY, 0, 10);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(buffer, "-Infinity");
}

TEST(NumberText, CharacterClasses) {
    EXPECT_TRUE(Char_IsDigitOfBase('7', 8));
    EXPECT_FALSE(Char_IsDigitOfBase('8', 8));
    EXPECT_TRUE(Char_IsDigitOfBase('f', 16));
    EXPECT_TRUE(Char_IsDigitOfBase('F', 16));
    EXPECT_FALSE(Char_IsDigitOfBase('g', 16));
    EXPECT_TRUE(Char_IsDigitOfBase('z', 36));
    // The set is wider than blanks: 0xE000 and 0x200B count, while 0x85 does not. The last row
    // lies beyond the highest code point, 0x10FFFF, and must be answered with false.
    const struct {
        uint32_t cp;
        bool white;
    } cases[] = {{32, true},     {9, true},      {13, true},     {160, true},    {0x2028, true}, {0x2029, true},
                 {0x3000, true}, {0x200B, true}, {0xFEFF, true}, {0xE000, true}, {0x0903, true},  // Mc
                 {'a', false},   {0x85, false},  {0x1F, false},  {0x4E00, false}, {0x110000, false}};
    for (const auto& c : cases) EXPECT_EQ(Char_IsWhiteSpace(c.cp), c.white) << std::hex << c.cp;
}

TEST(TextForm, BinaryForm) {
    LocalValue s = Str("hi");
    LocalValue arr = ArrayOf({I32(-2), *s, Undefined()});
    vhtest::MemoryBuffer buffer;
    RValue_WriteToBuffer(arr.get(), &buffer);
    // Numbers are 32-bit little-endian. Each value starts with its kind: 7 is followed by the
    // integer, 1 by the characters and a terminator without a length or padding, and 5 by nothing.
    const uint8_t expected[] = {2, 0, 0, 0, 3, 0, 0, 0,  // array, 3 elements
                                7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'h', 'i', 0, 5, 0, 0, 0};
    EXPECT_EQ(buffer.Bytes(), std::vector<uint8_t>(expected, expected + sizeof expected));

    // An array inside itself is written as empty, not followed.
    arr->arr->elements[2].arr = arr->arr;
    arr->arr->elements[2].kind = KIND_ARRAY;
    vhtest::MemoryBuffer cyclic;
    RValue_WriteToBuffer(arr.get(), &cyclic);
    // The inner array takes 8 bytes, its kind and a count of 0, where the undefined element took
    // 4.
    EXPECT_EQ(cyclic.Bytes().size(), sizeof expected + 4);
    arr->arr->elements[2] = Undefined();
}
}  // namespace VH_UNITY_ID
