// Directions, distances, snapping and dot products in single precision.
#include <cmath>

#include "runner/builtins/math_helpers.h"
#include "tests/builtins/math_test_util.h"

namespace VH_UNITY_ID {

using namespace mathtest;

namespace {
// The y axis points down, so a target below the origin, (0, 5), reads 270 and one up and to the
// right, (1, -1), reads 45. Two coinciding points have no direction and give 0.
TEST_F(MathBuiltins, PointDirectionCountsCounterClockwiseWithYDown) {
    const struct {
        double x2, y2, out;
    } cases[] = {{0, 0, 0}, {0, 5, 270}, {0, -1, 90}, {-3, 0, 180}, {1, 0, 0}, {1, -1, 45}, {1, 1, 315}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Real("point_direction", {Num(0), Num(0), Num(c.x2), Num(c.y2)}), c.out) << c.x2 << "," << c.y2;
    // The direct helper must agree with the built-in, here as an exact float.
    EXPECT_EQ(Math_PointDirection(0, 0, 0, 5), 270.0f);
}

// The result is a - b brought into [-180, 180): 10 - 350 = -340 becomes 20, and both 0 - 180 and
// 180 - 0 land on -180, since +180 is outside the range.
TEST_F(MathBuiltins, AngleDifferenceWrapsIntoHalfOpenRange) {
    const struct {
        double a, b, out;
    } cases[] = {{10, 350, 20}, {350, 10, -20}, {0, 180, -180}, {180, 0, -180}, {720, 0, 0}, {-90, 90, -180}};
    for (const auto& c : cases)
        EXPECT_EQ(Real("angle_difference", {Num(c.a), Num(c.b)}), c.out) << c.a << "," << c.b;
}

TEST_F(MathBuiltins, LengthdirSnapsSmallFractions) {
    // The cosine of 90 degrees is not exactly zero in floating point, so these exact comparisons
    // hold only because the result is snapped. The y part is negated for the downward axis, hence
    // -10 at 90 degrees.
    EXPECT_EQ(Real("lengthdir_x", {Num(10), Num(90)}), 0);
    EXPECT_EQ(Real("lengthdir_y", {Num(10), Num(0)}), 0);
    EXPECT_EQ(Real("lengthdir_y", {Num(10), Num(90)}), -10);
    EXPECT_EQ(Real("lengthdir_x", {Num(10), Num(180)}), -10);
    // Not near an integer: the single-precision value widened, unsnapped.
    EXPECT_EQ(Real("lengthdir_x", {Num(10), Num(60)}), double(Math_LengthdirX(10, 60)));
    // The value is close to 5 but must not equal it, so wider snapping would fail here.
    EXPECT_NEAR(Real("lengthdir_x", {Num(10), Num(60)}), 5, 1e-5);
    EXPECT_NE(Real("lengthdir_x", {Num(10), Num(60)}), 5);
}

TEST_F(MathBuiltins, DistancesAndDotProducts) {
    EXPECT_EQ(Real("point_distance", {Num(1), Num(1), Num(4), Num(5)}), 5);
    EXPECT_EQ(Real("point_distance_3d", {Num(0), Num(0), Num(0), Num(2), Num(3), Num(6)}), 7);
    // Single precision: 0.1 is read as a float.
    EXPECT_EQ(Real("point_distance", {Num(0), Num(0), Num(0.1), Num(0)}), double(0.1f));
    EXPECT_EQ(Real("dot_product", {Num(1), Num(2), Num(3), Num(4)}), 11);
    EXPECT_EQ(Real("dot_product_3d", {Num(1), Num(2), Num(3), Num(4), Num(5), Num(6)}), 32);
    EXPECT_FLOAT_EQ(Real("dot_product_normalised", {Num(3), Num(0), Num(0), Num(5)}), 0);
    // Each vector is divided by its length: 2 * -7 / (2 * 7) = -1.
    EXPECT_FLOAT_EQ(Real("dot_product_normalized", {Num(2), Num(0), Num(-7), Num(0)}), -1);
    EXPECT_FLOAT_EQ(Real("dot_product_3d_normalised", {Num(0), Num(0), Num(2), Num(0), Num(0), Num(9)}), 1);
    // A zero-length vector cannot be normalised, and the outcome is NaN rather than 0 or an error.
    EXPECT_TRUE(std::isnan(Real("dot_product_normalised", {Num(0), Num(0), Num(1), Num(1)})));
}

TEST_F(MathBuiltins, TrigonometryInDegrees) {
    EXPECT_DOUBLE_EQ(Real("dsin", {Num(90)}), 1);
    // No snapping happens here, unlike in lengthdir_x, so a tiny remainder is allowed.
    EXPECT_NEAR(Real("dcos", {Num(90)}), 0, 1e-15);
    EXPECT_DOUBLE_EQ(Real("darctan2", {Num(1), Num(1)}), 45);
    EXPECT_DOUBLE_EQ(Real("darctan", {Num(1)}), 45);
    // Takes y before x and answers in radians, where darctan2 answers in degrees.
    EXPECT_DOUBLE_EQ(Real("arctan2", {Num(1), Num(0)}), M_PI / 2);
}
}  // namespace
}  // namespace VH_UNITY_ID
