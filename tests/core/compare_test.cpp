/*
 * Pins down how two RValues compare across their kinds. The result is 0 for equal, -1 or 1 for the
 * order, or COMPARE_UNORDERED, and the boolean helpers are checked against the same rules.
 * Equality mode stays quiet about strings that do not parse, while ordering mode raises an error
 * for them. The tolerance for numbers lives in Core_State and is shared by all tests here, so the
 * fixture puts it back after each one.
 */
#include "runner/core/rvalue_compare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runner/core/rvalue_array.h"
#include "tests/core/convert_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace valtest;

namespace {
// Restores the process-wide epsilon after each test.
class Compare : public ::testing::Test {
protected:
    // The 0.5 left behind by EpsilonIsSetWithinRange would otherwise make 1 and 1.0001 equal in a
    // later test.
    void TearDown() override { Core_State().compare.epsilon = 1e-05; }
};

int Cmp(const RValue& a, const RValue& b, int mode = COMPARE_EQUALITY) { return RValue_Compare(&a, &b, Core_State().compare.epsilon, mode); }
}  // namespace

TEST_F(Compare, NumbersWithEpsilon) {
    // With the epsilon at 1e-05, a difference of 1e-06 is equal and one of 1e-04 is not. NaN on
    // the left gives 1 even against itself. Equal infinities need care, since their difference is
    // NaN. 16777217 is 2^24 + 1, which single precision rounds to 16777216. 1 << 40 has only zeros
    // in its low 32 bits, so cutting it to int32 would turn its result around.
    const struct {
        RValue a, b;
        int result;
    } cases[] = {
        {Num(1), Num(1.000001), 0},
        {Num(1), Num(1.0001), -1},
        {Num(NAN), Num(NAN), 1},
        {Num(NAN), Num(1), 1},
        {Num(INFINITY), Num(INFINITY), 0},
        {Num(-INFINITY), Num(INFINITY), -1},
        {Bool(1), Num(1), 0},
        {Num(16777217.0), I32(16777216), 0},  // single precision against int32
        {I32(16777216), Num(16777217.0), 0},
        {Num(2.5), I64(2), 1},
        {I64(3), Num(3.000001), 0},
        {Bool(1.9), I32(1), 0},               // the bool truncated to an integer
        {I64(-1), Bool(0.7), -1},
        {I32(-1), I64(-1), 0},
        {I32(-1), I32(1), -1},
        {Ref(0x1000001, 5), I32(5), 0},       // a ref counts as its index
        {Ref(0x1000001, 5), Ref(0x1000002, 5), -1},
        {I64(1LL << 40), I64(1), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Cmp(c.a, c.b), c.result) << TextOf(c.a) << " vs " << TextOf(c.b);
}

TEST_F(Compare, EpsilonIsSetWithinRange) {
    EXPECT_TRUE(Math_SetEpsilon(0));
    // Zero is accepted but raised to a floor of 1e-11, so 1 and 1.000001, equal under the usual
    // epsilon, now differ.
    EXPECT_EQ(Math_GetEpsilon(), 1e-11);
    RValue one = Num(1), near = Num(1.000001);
    EXPECT_FALSE(RValue_Equals(&one, &near));
    EXPECT_FALSE(Math_SetEpsilon(1));
    EXPECT_FALSE(Math_SetEpsilon(-0.5));
    EXPECT_FALSE(Math_SetEpsilon(NAN));
    // A refused value, NaN included, leaves the previous epsilon in place.
    EXPECT_EQ(Math_GetEpsilon(), 1e-11);
    EXPECT_TRUE(Math_SetEpsilon(0.5));
    EXPECT_TRUE(RValue_EqualsInt(&one, 1));
    RValue x = Num(1.4);
    EXPECT_TRUE(RValue_EqualsInt(&x, 1));
}

TEST_F(Compare, StringsAndParsedStrings) {
    LocalValue ten = Str("10"), abc = Str("abc"), abd = Str("abd"), high = Str("\xC3\xA9"), empty = Str(""), yes = Str("TRUE"),
               hex = Str("0x10");
    // A string value with no text behind it equals the empty string, yet gives 1 against "abc"
    // from either side.
    RValue nullString = Make(KIND_STRING);
    // A string against a number is parsed first, so "0x10" equals 16 and "10" counts as true. Text
    // that does not parse gives 1 whichever side it is on. The bytes of high start with 0xC3,
    // which as a signed char would be negative and sort before 'a'.
    const struct {
        RValue a, b;
        int result;
    } cases[] = {
        {*ten, Num(10), 0},     {Num(10), *ten, 0},         {*ten, Num(9), 1},      {Num(9), *ten, -1},
        {*abc, Num(10), 1},     {Num(10), *abc, 1},         {*abc, *abd, -1},       {*abd, *abc, 1},
        {*high, *abc, 1},       // unsigned bytes
        {*abc, *abc, 0},        {nullString, *empty, 0},    {nullString, *abc, 1},  {*abc, nullString, 1},
        {nullString, nullString, 0},
        {*yes, Bool(1), 0},     {*ten, Bool(1), 0},         {*hex, I32(16), 0},     {I64(17), *hex, 1},
        {*abc, I32(1), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Cmp(c.a, c.b), c.result) << TextOf(c.a) << " vs " << TextOf(c.b);

    RValue n = Num(10), b = Bool(1), i = I32(1);
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Cmp(*abc, n), 1); }), "");  // equality is quiet
    // The message names the type the string was to become, which follows the other operand: float
    // for a number, bool for a bool, and int64 even for an int32.
    EXPECT_EQ(RaisedBy([&] { EXPECT_FALSE(RValue_LessEqual(abc.get(), &n)); }), "unable to convert string \"abc\" to float");
    EXPECT_EQ(RaisedBy([&] { Cmp(*abc, b, COMPARE_ORDERING); }), "unable to convert string \"abc\" to bool");
    EXPECT_EQ(RaisedBy([&] { Cmp(i, *abc, COMPARE_ORDERING); }), "unable to convert string \"abc\" to int64");
}

TEST_F(Compare, ContainersUndefinedAndUnset) {
    LocalValue arr, other, str = Str("s");
    RValue one = Num(1);
    RValue_SetArrayElement(arr.get(), &one, nullptr, 0);
    RValue_SetArrayElement(other.get(), &one, nullptr, 0);
    RValue nullArray = Make(KIND_ARRAY), undef = Undefined(), unset = Unset(), i = I32(0);
    // Two cells of one array give p1 and p2 a known address order.
    static char x[2];
    RValue p1 = Make(KIND_PTR, reinterpret_cast<intptr_t>(&x[0])), p2 = Make(KIND_PTR, reinterpret_cast<intptr_t>(&x[1]));
    // Arrays compare by identity: arr and other hold the same single element and still differ. A
    // null array differs even from itself but equals undefined. For pointers the lower address on
    // the left gives 1, the reverse of numbers.
    const struct {
        RValue a, b;
        int result;
    } cases[] = {
        {*arr, *arr, 0},        {*arr, *other, 1},      {nullArray, nullArray, 1}, {*arr, undef, 1},
        {undef, nullArray, 0},  {*arr, one, 1},         {one, *arr, 1},            {*arr, *str, 1},
        {undef, undef, 0},      {undef, Num(0), COMPARE_UNORDERED},                {I32(0), undef, COMPARE_UNORDERED},
        {undef, *str, 1},       {p1, p1, 0},            {p1, p2, 1},               {p2, p1, -1},
        {p1, one, 1},           {one, p1, -1},          {Make(KIND_VEC3), one, 1}, {Make(KIND_NULL), Make(KIND_NULL), 1},
        {undef, unset, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Cmp(c.a, c.b), c.result) << TextOf(c.a) << " vs " << TextOf(c.b);

    // Ordering an array raises an error, while testing it for equality just says no.
    EXPECT_EQ(RaisedBy([&] { EXPECT_FALSE(RValue_LessInt(arr.get(), 1)); }), "Illegal array use");
    EXPECT_EQ(RaisedBy([&] { EXPECT_FALSE(RValue_EqualsInt(arr.get(), 1)); }), "");
    // Unset raises even in equality mode, and the result is then 0, so a caller that looks only at
    // the number sees equal.
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Cmp(unset, i), 0); }), "Cannot compare unset variables");
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Cmp(*arr, unset), 0); }), "Cannot compare unset variables");
}

TEST_F(Compare, BooleanHelpers) {
    // The helpers read the sign of the comparison, so NaN, which gives 1, counts as greater than
    // any number tested here and never as less or equal.
    RValue nan = Num(NAN), undef = Undefined(), one = Num(1), two = Num(2), twoOne = Num(2.1);
    EXPECT_FALSE(RValue_Equals(&nan, &nan));
    EXPECT_TRUE(RValue_NotEquals(&nan, &nan));
    EXPECT_FALSE(RValue_LessInt(&nan, 1));
    EXPECT_TRUE(RValue_GreaterInt(&nan, 1));
    // undefined against 0: every ordering test is false, != is true
    EXPECT_FALSE(RValue_EqualsInt(&undef, 0));
    EXPECT_TRUE(RValue_NotEqualsInt(&undef, 0));
    EXPECT_FALSE(RValue_LessInt(&undef, 0));
    EXPECT_FALSE(RValue_LessEqualInt(&undef, 0));
    EXPECT_FALSE(RValue_GreaterInt(&undef, 0));
    EXPECT_FALSE(RValue_GreaterEqualInt(&undef, 0));
    // Undefined equals itself, unlike NaN.
    EXPECT_TRUE(RValue_Equals(&undef, &undef));
    EXPECT_TRUE(RValue_LessInt(&one, 2));
    EXPECT_TRUE(RValue_LessEqual(&one, &two));
    EXPECT_FALSE(RValue_LessEqual(&two, &one));
    EXPECT_TRUE(RValue_Greater(&two, &one));
    EXPECT_TRUE(RValue_GreaterEqual(&two, &two));
    EXPECT_TRUE(RValue_GreaterEqualReal(&two, 1.99999));
    EXPECT_FALSE(RValue_NotEquals2_1(&twoOne));
    EXPECT_TRUE(RValue_NotEquals2_1(&two));
}
}  // namespace VH_UNITY_ID
