// Rounding, powers, statistics and the domain tests of the math built-ins.
#include <cmath>
#include <limits>

#include "tests/builtins/math_test_util.h"

namespace VH_UNITY_ID {

using namespace mathtest;

namespace {
// Checks the math built-ins for values, result kinds and error texts. Real reads a numeric result,
// Raised gives the error text or an empty string when nothing was reported, and Call keeps the
// whole value where its kind or identity matters. The epsilon is state that outlasts a call: the
// domain tests count on the default of 1e-05, and the setter test moves it and then watches the
// accepted range change.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The inputs 1e300 and -1e19 lie
// outside the 64-bit integer range and would be lost if rounding went through an integer.
TEST_F(MathBuiltins, RoundIsTiesToEvenWithoutNegativeZero) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-1.5, -2}, {-0.5, 0}, {-2.7, -3}, {1e300, 1e300}, {-1e19, -1e19}};
    for (const auto& c : cases) {
        const double r = Real("round", {Num(c.in)});
        EXPECT_EQ(r, c.out) << c.in;
        // Negative zero compares equal to 0, so the check above cannot see it; -0.5 is the input
        // that would produce it.
        EXPECT_FALSE(std::signbit(r) && r == 0) << c.in;
    }
    EXPECT_TRUE(std::isnan(Real("round", {Num(kNaN)})));
    EXPECT_EQ(Real("round", {Num(-kInf)}), -kInf);
}

TEST_F(MathBuiltins, SimpleFunctionsTable) {
    // Rows worth noting: sign of NaN is -1. Clamp with crossed limits 10 and 0 gives 0, because
    // the upper limit is applied last: 5 is raised to 10, then cut to 0. Lerp does not limit its
    // amount, so 1.5 between 0 and 10 gives 15. Logn takes the base first.
    const struct {
        const char* name;
        double a, b, c;
        int argc;
        double out;
    } cases[] = {
        {"sign", kNaN, 0, 0, 1, -1},     {"sign", -0.0, 0, 0, 1, 0},    {"sign", -3, 0, 0, 1, -1},
        {"sign", 0.1, 0, 0, 1, 1},       {"frac", -1.25, 0, 0, 1, -0.25}, {"logn", 2, 8, 0, 2, 3},
        {"log2", 8, 0, 0, 1, 3},         {"clamp", 5, 10, 0, 3, 0},     {"clamp", -1, 0, 10, 3, 0},
        {"lerp", 0, 10, 1.5, 3, 15},     {"abs", -0.0, 0, 0, 1, 0},     {"sqr", -3, 0, 0, 1, 9},
        {"power", 2, 10, 0, 2, 1024},    {"floor", -1.5, 0, 0, 1, -2},  {"ceil", -1.5, 0, 0, 1, -1},
        {"log10", 1000, 0, 0, 1, 3},     {"degtorad", 180, 0, 0, 1, M_PI}, {"radtodeg", M_PI, 0, 0, 1, 180},
    };
    for (const auto& c : cases) {
        // Only the first argc values are passed; the rest of the row is filler.
        LocalValue r = c.argc == 1   ? Call(c.name, {Num(c.a)})
                       : c.argc == 2 ? Call(c.name, {Num(c.a), Num(c.b)})
                                     : Call(c.name, {Num(c.a), Num(c.b), Num(c.c)});
        // Allows a few units in the last place, since logarithms and angle conversions round.
        EXPECT_DOUBLE_EQ(r->real, c.out) << c.name << "(" << c.a << ")";
    }
    EXPECT_FALSE(std::signbit(Real("abs", {Num(-0.0)})));
    EXPECT_TRUE(std::isnan(Real("clamp", {Num(kNaN), Num(0), Num(1)})));
}

TEST_F(MathBuiltins, StatisticsOfArgumentLists) {
    // An even count takes the upper of the two middle values, here 3, and does not average them to
    // 2.5.
    EXPECT_EQ(Real("median", {Num(1), Num(2), Num(3), Num(4)}), 3);
    EXPECT_EQ(Real("median", {Num(3), Num(1), Num(2)}), 2);
    EXPECT_EQ(Real("median", {}), 0);
    EXPECT_EQ(Real("mean", {}), 0);
    EXPECT_EQ(Real("mean", {Num(1), Num(2), Num(6)}), 3);
    EXPECT_EQ(Real("choose", {}), 0);
    EXPECT_EQ(Real("max", {}), 0);
    EXPECT_EQ(Real("min", {}), 0);
    // NaNs among the values keep the sort in bounds; the result is one of the values.
    const double m = Real("median", {Num(kNaN), Num(1), Num(kNaN), Num(2), Num(kNaN)});
    EXPECT_TRUE(std::isnan(m) || m == 1 || m == 2);
}

TEST_F(MathBuiltins, MaxAndMinReturnTheArgumentAsPassed) {
    LocalValue three = Str("3");
    // The string is compared by its numeric value, 3 against 1 and 2, yet comes back as a string.
    LocalValue r = Call("max", {Num(1), *three, Num(2)});
    ASSERT_EQ(RValue_Kind(r.get()), uint32_t(KIND_STRING));
    EXPECT_STREQ(RValueString_Text(r->str), "3");
    EXPECT_EQ(r->str, three->str);  // a copy of the argument, not a new text

    RValue i32 = valtest::I32(2);
    LocalValue tie = Call("max", {i32, Num(2.0)});
    EXPECT_EQ(RValue_Kind(tie.get()), uint32_t(KIND_INT32));  // ties keep the first
    // The number -1 and the 64-bit -1 tie, so the earlier one is returned and its kind stays a
    // plain number.
    LocalValue low = Call("min", {Num(4), Num(-1), valtest::I64(-1)});
    EXPECT_EQ(RValue_Kind(low.get()), uint32_t(KIND_NUMBER));
    EXPECT_EQ(low->real, -1);
    // A NaN first argument is never replaced; a later NaN never replaces.
    EXPECT_TRUE(std::isnan(Real("max", {Num(kNaN), Num(5)})));
    EXPECT_EQ(Real("min", {Num(5), Num(kNaN), Num(3)}), 3);
}

TEST_F(MathBuiltins, DomainTestsUseTheEpsilonBand) {
    // 1.000001 is over the limit by 1e-06, inside the default band of 1e-05, so it is treated as 1
    // and gives 0. 1.1 lies outside the band and is reported.
    EXPECT_EQ(Raised("arccos", {Num(1.000001)}), "");
    EXPECT_EQ(Real("arccos", {Num(1.000001)}), 0);
    EXPECT_EQ(Real("arcsin", {Num(-1.000001)}), -M_PI / 2);
    EXPECT_DOUBLE_EQ(Real("darccos", {Num(-1.000001)}), 180);
    EXPECT_EQ(Raised("arccos", {Num(1.1)}), "Error in function arccos().");
    // The degree versions report under the name of the radian function, and NaN fails the domain
    // test too.
    EXPECT_EQ(Raised("darccos", {Num(kNaN)}), "Error in function arccos().");
    EXPECT_EQ(Raised("arcsin", {Num(-2)}), "Error in function arcsin().");
    EXPECT_EQ(Raised("darcsin", {Num(1.1)}), "Error in function arcsin().");
    EXPECT_EQ(Real("arccos", {Num(1.1)}), 0);  // the result once the report returns

    // Just below zero but within the band, so the result is 0 with no report; -1 is far enough out
    // to raise the error.
    EXPECT_EQ(Real("sqrt", {Num(-0.000001)}), 0);
    EXPECT_EQ(Real("sqrt", {Num(9)}), 3);
    EXPECT_EQ(Raised("sqrt", {Num(-1)}), "Cannot apply sqrt to negative number.");
    EXPECT_EQ(Raised("sqrt", {Num(kNaN)}), "Cannot apply sqrt to NaN");
}

TEST_F(MathBuiltins, EpsilonSetterAcceptsOnlyZeroToBelowOne) {
    EXPECT_EQ(Real("math_get_epsilon", {}), 1e-05);
    // 1.0 is the excluded upper bound. Rejected values return undefined and leave the stored
    // epsilon unchanged.
    for (double ignored : {1.0, -1.0, kNaN, 2.5}) {
        LocalValue r = Call("math_set_epsilon", {Num(ignored)});
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_UNDEFINED));
        EXPECT_EQ(Real("math_get_epsilon", {}), 1e-05) << ignored;
    }
    Call("math_set_epsilon", {Num(0)});
    // Zero is accepted but reads back as 1e-11, so the band never closes completely.
    EXPECT_EQ(Real("math_get_epsilon", {}), 1e-11);
    // The narrower band now rejects what the default accepted.
    EXPECT_EQ(Raised("arccos", {Num(1.000001)}), "Error in function arccos().");
    Call("math_set_epsilon", {Num(0.5)});
    // With a band of 0.5, inputs up to 1.5 are treated as 1, so 1.4 gives 0.
    EXPECT_EQ(Real("arccos", {Num(1.4)}), 0);
}

TEST_F(MathBuiltins, UnreadableArgumentsRaiseTheReadersError) {
    // Only the presence of an error is checked, not its wording, which comes from the argument
    // reader.
    EXPECT_NE(Raised("max", {Num(1), valtest::Unset()}), "");
    EXPECT_NE(Raised("abs", {Undefined()}), "");
}
}  // namespace
}  // namespace VH_UNITY_ID
