/*
 * Checks how texts and tagged values turn into bools, integers, reals, pointers, kind names and
 * hashes. The ConvertParse tests call the text readers, which return whether they succeeded and
 * store the value through a pointer. The Convert tests call the RValue converters, which return
 * the value itself and report a failure through the shared error state. RaisedBy clears that
 * state's flag before it runs a call, so a message checked through it belongs to that call and not
 * to an earlier one.
 */
#include "runner/core/rvalue_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runner/core/number_text.h"
#include "runner/core/base/crc32.h"
#include "tests/core/convert_test_util.h"

namespace VH_UNITY_ID {

using namespace valtest;

TEST(ConvertParse, IntegerTextsWithBasesAndDigitGroups) {
    // Reading stops at the first character that does not fit, so "12abc" gives 12, but at least
    // one digit must come first: "0x" and "0xG" fail. Underscores between digits are skipped, even
    // doubled ones, so "0b1_01" is binary 101, or 5.
    const struct {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"1_000", true, 1000},  {"0x1F", true, 31},      {"0b1010", true, 10}, {"0xff_FF", true, 65535},
        {"0xff_ff", true, 255},  // a lower-case group after '_' is not read
        {" 42", true, 42},      {"-7", true, -7},        {"1__2", true, 12},   {"12abc", true, 12},
        {"0b1_01", true, 5},    {"abc", false, 0},       {"", false, 0},       {"0x", false, 0},
        {"0b", false, 0},       {"0xG", false, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start at -1 while the failing rows expect 0, so a reader that returns false
        // must still store 0.
        int32_t n32 = -1;
        int64_t n64 = -1;
        EXPECT_EQ(String_ToInt32(c.text, &n32), c.ok) << c.text;
        EXPECT_EQ(n32, c.value) << c.text;
        EXPECT_EQ(String_ToInt64(c.text, &n64), c.ok) << c.text;
        EXPECT_EQ(n64, c.value) << c.text;
    }
    // Widths: the 32-bit reader saturates its first group, the 64-bit one reads it whole.
    int64_t big = 0;
    // The 1 followed by eight hex zeros is 2 to the power 32, the first value that no longer fits
    // 32 bits.
    EXPECT_TRUE(String_ToInt64("0x1_0000_0000", &big));
    EXPECT_EQ(big, int64_t(1) << 32);
    int32_t big32 = 0;
    // 99999999999 is above 2147483647, and clamping to that limit still counts as success.
    EXPECT_TRUE(String_ToInt32("99999999999", &big32));
    EXPECT_EQ(big32, INT32_MAX);
}

TEST(ConvertParse, NumberTextsInTheCLocale) {
    // "ref 5" reads the number behind the word, while "ref x" has none and fails. "0b101_1" is
    // binary 1011, or 11.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12abc", true, 12}, {"ref 5", true, 5},   {"0b101_1", true, 11}, {"  -2.5e2", true, -250},
        {"0x1F", true, 31},  {"inf", true, INFINITY}, {"1.5", true, 1.5}, {"abc", false, 0},
        {"ref x", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        double d = -1;
        EXPECT_EQ(String_ToNumber(c.text, &d), c.ok) << c.text;
        EXPECT_EQ(d, c.value) << c.text;
    }
    // NaN compares unequal to itself, so it cannot be a row of the table above and is checked with
    // isnan.
    double nan = 0;
    EXPECT_TRUE(String_ToNumber("nan", &nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(ConvertParse, BoolTexts) {
    // The words match in either case. Other text has to read as a number and is true only above
    // 0.5, so "0.6" is true, "0.5" is false and "yes" fails.
    const struct {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {{"TRUE", true, true}, {"false", true, false}, {"FaLsE", true, false}, {"0.6", true, true},
                 {"0.5", true, false}, {"yes", false, false}, {"", false, false}};
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value shows that the reader wrote the output,
        // also for the texts it rejects.
        bool b = !c.value;
        EXPECT_EQ(String_ToBool(c.text, &b), c.ok) << c.text;
        EXPECT_EQ(b, c.value) << c.text;
    }
}

TEST(Convert, ScalarsByKind) {
    const double inf = std::numeric_limits<double>::infinity();
    // A value is true only above 0.5, so negative ones are false. Reals are cut towards zero, -2.9
    // to -2. Out of range the widths differ: 1e30 gives INT32_MIN but INT64_MAX. An int64 read as
    // int32 keeps its low 32 bits, so 0x100000005 gives 5, and a ref converts to the index in its
    // low half, here 7.
    const struct {
        RValue v;
        bool b;
        int32_t i32;
        int64_t i64;
        double real;
    } cases[] = {
        {Num(0.5), false, 0, 0, 0.5},
        {Num(0.50001), true, 0, 0, 0.50001},
        {Num(-2.9), false, -2, -2, -2.9},
        {Num(1e30), true, INT32_MIN, INT64_MAX, 1e30},
        {Num(inf), true, INT32_MIN, INT64_MAX, inf},
        {Num(-inf), false, INT32_MIN, INT64_MIN, -inf},
        {Num(-9223372036854775808.0), false, INT32_MIN, INT64_MIN, -9223372036854775808.0},
        {Bool(1), true, 1, 1, 1},
        {I32(-1), false, -1, -1, -1},
        {I64(0x100000005LL), true, 5, 0x100000005LL, 4294967301.0},
        {Ref(0x1000001, 7), true, 7, 7, 7},
    };
    for (const auto& c : cases) {
        // Adds the value's text to a failure in this round, since the expectations below do not
        // name the row.
        SCOPED_TRACE(TextOf(c.v));
        EXPECT_EQ(RValue_ToBool(&c.v), c.b);
        EXPECT_EQ(RValue_ToInt32(&c.v), c.i32);
        EXPECT_EQ(RValue_ToInt64(&c.v), c.i64);
        EXPECT_EQ(RValue_ToReal(&c.v), c.real);
    }
    RValue nan = Num(NAN);
    EXPECT_EQ(RValue_ToInt64(&nan), 0);
}

TEST(Convert, StringsParseOrRaiseWithTheirText) {
    LocalValue upper = Str("TRUE"), thousand = Str("1_000"), hex = Str("0xff_FF"), abc = Str("abc"), yes = Str("yes");
    EXPECT_TRUE(RValue_ToBool(upper.get()));
    EXPECT_EQ(RValue_ToInt32(thousand.get()), 1000);
    EXPECT_EQ(RValue_ToInt64(hex.get()), 65535);
    // The inner expectation checks the fallback result when the raiser returns. If it throws,
    // RaisedBy catches that and only the message is checked.
    EXPECT_EQ(RaisedBy([&] { EXPECT_FALSE(RValue_ToBool(yes.get())); }), "unable to convert string \"yes\" to bool");
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(RValue_ToInt32(abc.get()), 0); }), "unable to convert string \"abc\" to integer");
    EXPECT_EQ(RaisedBy([&] { RValue_ToInt64(abc.get()); }), "unable to convert string \"abc\" to int64");
    EXPECT_EQ(RaisedBy([&] { RValue_ToReal(abc.get()); }), "unable to convert string \"abc\" to number");
    // A record with no text converts to 0 without a message.
    RValue empty = Make(KIND_STRING);
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(RValue_ToInt32(&empty), 0); }), "");
    // Pointer text is read as hexadecimal without a prefix and in mixed case: "1fF" is 0x1ff.
    LocalValue ptrText = Str("1fF");
    EXPECT_EQ(RValue_ToPointer(ptrText.get()), reinterpret_cast<void*>(0x1ff));
}

TEST(Convert, KindErrors) {
    RValue arr = Make(KIND_ARRAY), unset = Unset(), undef = Undefined(), vec = Make(KIND_VEC3), ptr = Make(KIND_PTR, 16);
    // Messages are compared exactly, so the wording of each converter counts, such as "INT64" for
    // an array where its other messages say "I64". The 4 in "incorrect type 4" is the kind number
    // of a vec3.
    const struct {
        const RValue* v;
        int which;  // 0 bool, 1 int32, 2 int64, 3 real, 4 pointer
        const char* message;
    } cases[] = {
        {&arr, 0, "bool argument is array"},        {&unset, 0, "bool argument is unset"},
        {&vec, 0, "bool argument incorrect type 4"}, {&undef, 1, "I32 argument is undefined"},
        {&arr, 1, "I32 argument is array"},         {&unset, 1, "I32 argument is unset"},
        {&vec, 1, "I32 argument incorrect type 4"}, {&undef, 2, "I64 argument is undefined"},
        {&arr, 2, "INT64 argument is array"},       {&unset, 2, "I64 argument is unset"},
        {&vec, 2, "I64 argument incorrect type 4"}, {&undef, 3, "REAL argument incorrect type undefined"},
        {&arr, 3, "REAL argument incorrect type array"}, {&ptr, 3, "REAL argument incorrect type ptr"},
        {&unset, 3, "REAL argument is unset"},      {&undef, 4, "PTR argument is undefined"},
        {&unset, 4, "PTR argument is unset"},       {&vec, 4, "PTR argument incorrect type 4"},
    };
    for (const auto& c : cases) {
        // The lambda also checks that a refused conversion falls back to false, 0 or a null
        // pointer.
        std::string raised = RaisedBy([&] {
            switch (c.which) {
            case 0: EXPECT_FALSE(RValue_ToBool(c.v)); break;
            case 1: EXPECT_EQ(RValue_ToInt32(c.v), 0); break;
            case 2: EXPECT_EQ(RValue_ToInt64(c.v), 0); break;
            case 3: EXPECT_EQ(RValue_ToReal(c.v), 0); break;
            default: EXPECT_EQ(RValue_ToPointer(c.v), nullptr); break;
            }
        });
        EXPECT_EQ(raised, c.message);
    }
    // Two pairs that do convert: undefined is false as a bool, and a pointer gives its payload,
    // 16, as an int32.
    EXPECT_FALSE(RValue_ToBool(&undef));
    EXPECT_EQ(RValue_ToInt32(&ptr), 16);
}

TEST(Convert, KindNamesAndHashes) {
    // The position in this list is the kind number, so the order has to follow the kind values
    // from 0 to 15.
    const char* names[] = {"number", "string", "array", "ptr",   "vec3", "undefined", "struct",   "int32",
                           "vec4",   "vec44",  "int64", "accessor", "null", "bool",    "iterator", "ref"};
    for (uint32_t k = 0; k < 16; ++k) {
        RValue v = Make(k);
        EXPECT_STREQ(RValue_KindName(&v), names[k]);
    }
    RValue unset = Unset(), bad = Make(99);
    EXPECT_STREQ(RValue_KindName(&unset), "unknown");
    EXPECT_STREQ(RValue_KindName(&bad), "unknown");

    LocalValue s = Str("hello");
    RValue nullString = Make(KIND_STRING), undef = Undefined(), i = I32(-3), n = Num(2.75);
    // Strings hash by their characters, while a string without a record gives 0 and undefined
    // gives 1. The int32 -3 is sign-extended to 64 bits before it becomes unsigned.
    EXPECT_EQ(RValue_Hash(s.get()), CRC32_String("hello"));
    EXPECT_EQ(RValue_Hash(&nullString), 0u);
    EXPECT_EQ(RValue_Hash(&undef), 1u);
    EXPECT_EQ(RValue_Hash(&i), uint64_t(-3));
    EXPECT_EQ(RValue_Hash(&n), uint64_t(n.i64));  // the bit pattern
    EXPECT_EQ(RaisedBy([&] { RValue_Hash(&unset); }), "HASH argument is unset");
    // Where RValue_Hash takes the bits of a real, the alternative hash gives the whole part, 2 for
    // 2.75.
    EXPECT_EQ(RValue_HashAlt(&n), 2u);
    EXPECT_EQ(RValue_HashAlt(s.get()), CRC32_String("hello"));
    EXPECT_EQ(RValue_HashAlt(&undef), 1u);
}
}  // namespace VH_UNITY_ID
