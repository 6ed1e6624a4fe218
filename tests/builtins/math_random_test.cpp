// The random family: pinned WELL512 sequences (worked out independently from the generator's
// published steps and this runner's seeding), ranges, and the read-only seed.
#include <cmath>
#include <set>

#include "runner/builtins/math_helpers.h"
#include "runner/builtins/math_shared.h"
#include "runner/core/base/random.h"
#include "tests/builtins/math_test_util.h"
#include "tests/support/fresh_process.h"

namespace VH_UNITY_ID {

using namespace mathtest;

namespace {
// The draws share one generator, so each expected value depends on the calls before it; adding,
// removing or reordering a draw shifts the rest. The second pass shows that seeding again restarts
// the whole sequence. Reversed bounds, as in random_range(5, -5), are accepted.
TEST_F(MathBuiltins, SeededMixedSequenceRepeats) {
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Real("random_set_seed", {Num(42)}), 0);
        EXPECT_EQ(Real("random_get_seed", {}), 42);
        EXPECT_DOUBLE_EQ(Real("random", {Num(100)}), 11.948629561811686);
        EXPECT_EQ(Real("irandom_range", {Num(1), Num(6)}), 3);
        EXPECT_EQ(Real("choose", {Num(10), Num(20), Num(30)}), 20);
        EXPECT_DOUBLE_EQ(Real("random_range", {Num(5), Num(-5)}), 2.4560532835312188);
        EXPECT_EQ(Real("irandom", {Num(10)}), 9);
        EXPECT_EQ(Real("irandom", {Num(-3)}), 0);
    }
}

// A game that never seeds still draws a spread of values: the generator starts from its table
// state (word k = x_k, x_0 = 0, x_(k+1) = (x_k * 214013 + 2531011) >> 16), not from zeros.
using MathRandomDeathTest = MathBuiltins;
TEST_F(MathRandomDeathTest, UnseededGeneratorStartsFromTheTableState) {
    // The starting state can be seen only before anything in the process has seeded or drawn, so
    // this runs apart from the other tests. The first value is a 32-bit word divided by 2^32,
    // about 0.505.
    EXPECT_IN_FRESH_PROCESS({
        EXPECT_DOUBLE_EQ(Real("random", {Num(1)}), 2169774798.0 / 4294967296.0);
        std::set<double> drawn;
        for (int i = 0; i < 20; ++i) drawn.insert(Real("irandom", {Num(9)}));
        EXPECT_GT(drawn.size(), 3u);
    });
}

// Compiled code's helpers draw exactly as the built-ins do.
TEST(MathHelpers, SeededTablePinsTheFourRandomHelpers) {
    // One seed serves the whole test, so these lines must keep their order. The bounds of both
    // range helpers may come in either order.
    Random_SetSeed(12345);
    EXPECT_DOUBLE_EQ(Math_RandomRange(2, -2), 0.48718924075365067);
    EXPECT_EQ(Math_IRandomRange(10, 1), 9);
    RValue values[4];
    RValue* pointers[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = Num(100 + i);
        pointers[i] = &values[i];
    }
    RValue result = Num(0);
    // The helper fills the caller's result and returns that same pointer. The value 103 is the
    // last of the four candidates.
    EXPECT_EQ(Math_Choose(&result, 4, pointers), &result);
    EXPECT_EQ(result.real, 103);
    EXPECT_EQ(Math_IRandom(-7), -3);
    EXPECT_EQ(Math_IRandom(5), 5);
    EXPECT_DOUBLE_EQ(Math_RandomRange(0, 1e6), 565554.6588823199);
    EXPECT_EQ(Math_IRandomRange(-1000000, 1000000), -799546);
}

TEST(MathHelpers, MinAndNonRandomHelpers) {
    // The string "-4" ties with the number -4 and stands before it, so the kind of the result
    // shows which of the two was chosen.
    LocalValue s = Str("-4");
    RValue a = Num(3), b = *s.get(), c = Num(-4);
    RValue* pointers[] = {&a, &b, &c};
    RValue result = Num(0);
    Math_Min(&result, 3, pointers);
    ASSERT_EQ(RValue_Kind(&result), uint32_t(KIND_STRING));  // the first of the tied lows, as passed
    RValue_Destroy(&result);
    EXPECT_EQ(Math_Abs(-2.5), 2.5);
    EXPECT_DOUBLE_EQ(Math_DegToRad(90), M_PI / 2);
    EXPECT_EQ(Math_LengthdirY(10, 90), -10.0f);
}

// With so few possible values, 400 draws from a fixed seed reach all of them. Comparing whole sets
// catches a value that is never drawn as well as one out of range.
TEST_F(MathBuiltins, RandomRangesHoldTheirBounds) {
    Random_SetSeed(7);
    std::set<double> irandomNegative, irandomRange, irandomZero;
    std::set<int64_t> int64Negative;
    for (int i = 0; i < 400; ++i) {
        irandomNegative.insert(Real("irandom", {Num(-3)}));
        irandomRange.insert(Real("irandom_range", {Num(5), Num(1)}));
        irandomZero.insert(Real("irandom", {Num(0)}));
        // The bound itself is left out here: -10 gives -9 to 0, while irandom(-3) does include -3.
        int64Negative.insert(Random_Int64(-10));
        const double r = Real("random", {Num(-2)});
        // The named end is excluded and zero is allowed, also for a negative argument.
        EXPECT_TRUE(r <= 0 && r > -2) << r;
        const double rr = Real("random_range", {Num(3), Num(1)});
        EXPECT_TRUE(rr >= 1 && rr < 3) << rr;
    }
    EXPECT_EQ(irandomNegative, (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(irandomRange, (std::set<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(irandomZero, (std::set<double>{0}));
    EXPECT_EQ(*int64Negative.begin(), -9);
    EXPECT_EQ(*int64Negative.rbegin(), 0);
}

TEST_F(MathBuiltins, RandomInt64DrawsTwiceLowWordFirst) {
    Random_SetSeed(42);
    // Declarators are evaluated left to right, so lo is certain to take the first draw and hi the
    // second.
    const uint64_t lo = Random_Next(), hi = Random_Next();
    // Clearing the top bit keeps the 64-bit value non-negative, so the remainder below is never
    // negative.
    const int64_t r = int64_t(((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull);
    Random_SetSeed(42);
    EXPECT_EQ(Random_Int64(1000000007), r % 1000000007);
    EXPECT_EQ(Random_Int64(0), 0);  // no draw, no trap
    // The 64-bit ends stay defined.
    EXPECT_LE(Random_Int64(INT64_MIN), 0);
    // The span between these bounds does not fit a signed 64-bit integer, so only a finite result
    // is asked for, not a particular one.
    const double v = Real("irandom_range", {valtest::I64(INT64_MIN), valtest::I64(INT64_MAX)});
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(MathBuiltins, SeedCanBeMadeReadOnly) {
    const double seed = Real("randomize", {});
    EXPECT_EQ(Real("random_get_seed", {}), seed);
    Real("random_set_seed", {Num(-1)});  // negative reals wrap through int32
    EXPECT_EQ(Real("random_get_seed", {}), 4294967295.0);

    // The flag is global; TearDown clears it, or seeding in later tests would raise as well.
    g_RandomSeedReadOnly = true;
    for (const char* name : {"randomize", "randomise"})
        EXPECT_EQ(Raised(name, {}), "The random number seed is set to be read-only") << name;
    EXPECT_EQ(Raised("random_set_seed", {Num(9)}), "The random number seed is set to be read-only");
    EXPECT_EQ(Real("random_get_seed", {}), 9);  // the report returned: the seed is still set
}

// No tolerance applies to the sign, so 1e-300 counts as positive, while negative zero counts as 0.
// Comparing with NaN gives 1 on either side, so swapping the operands does not flip the answer and
// NaN has no consistent place in an ordering.
TEST(MathShared, SignAndCompare) {
    EXPECT_EQ(Math_Sign(std::nan("")), -1);
    EXPECT_EQ(Math_Sign(-0.0), 0);
    EXPECT_EQ(Math_Sign(1e-300), 1);
    const double one = 1, two = 2, nan = std::nan("");
    EXPECT_EQ(Math_CompareReals(&one, &two), -1);
    EXPECT_EQ(Math_CompareReals(&two, &one), 1);
    EXPECT_EQ(Math_CompareReals(&one, &one), 0);
    EXPECT_EQ(Math_CompareReals(&nan, &one), 1);
    EXPECT_EQ(Math_CompareReals(&one, &nan), 1);
}
}  // namespace
}  // namespace VH_UNITY_ID
