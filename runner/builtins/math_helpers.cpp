/*
 * Does the arithmetic for random picks, directions and rounding on plain numbers, so that compiled
 * code and the built-in handlers can share it. The random functions turn their bounds into a span
 * and draw from one shared generator, so the order of calls affects the values that later callers
 * get. The direction functions work in float degrees, with y growing downwards and angles growing
 * counter-clockwise.
 */
#include "runner/builtins/math_helpers.h"

#include <cmath>

#include "runner/builtins/math_pick.h"
#include "runner/builtins/math_shared.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/number_text.h"
#include "runner/core/base/random.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr float kPiF = 3.1415927f;

// Small fractions left by single-precision trigonometry snap to the integer part.
float SnapNearInteger(float v) {
    const float whole = std::trunc(v);
    // Only values just past an integer, seen from zero, are snapped: 5.00003 becomes 5, but
    // 4.99997 truncates to 4 and stays as it is.
    return std::fabs(v - whole) < 1e-4f ? whole : v;
}

// Two's-complement wrapping keeps the 64-bit ends defined.
int64_t Wrap(uint64_t u) { return static_cast<int64_t>(u); }
}  // namespace

double Math_Abs(double x) { return std::fabs(x); }
double Math_DegToRad(double x) { return x * (kPi / 180.0); }
double Math_Random(double x) { return Random_Real(1) * x; }

// The order of the bounds does not matter: 4, 10 and 10, 4 both scale the draw by 6 and add 4.
double Math_RandomRange(double a, double b) { return Random_Real(1) * std::fabs(b - a) + (a < b ? a : b); }

int64_t Math_IRandomInt(int64_t n) {
    const uint64_t u = static_cast<uint64_t>(n);
    // Random_Int64 excludes its bound, so the bound moves one step away from zero to include n: 5
    // passes 6 for 0 to 5, and -5 passes -6 for -5 to 0.
    return Random_Int64(Wrap(n >= 0 ? u + 1 : u - 1));
}

int64_t Math_IRandomRangeInt(int64_t a, int64_t b) {
    const int64_t low = a < b ? a : b, high = a < b ? b : a;
    // Both ends count, hence the + 1: for 3 and 7 the span is 5, the draw is 0 to 4, and adding
    // low gives 3 to 7. Unsigned arithmetic avoids signed overflow when the bounds lie far apart.
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    return Wrap(static_cast<uint64_t>(Random_Int64(Wrap(span))) + static_cast<uint64_t>(low));
}

double Math_IRandom(int64_t n) {
    const double bound = n >= 0 ? static_cast<double>(n) + 1.0 : static_cast<double>(n) - 1.0;
    return static_cast<double>(Random_Int64(Real_TruncToInt64(bound)));
}

double Math_IRandomRange(int64_t a, int64_t b) { return static_cast<double>(Math_IRandomRangeInt(a, b)); }

int Math_ChooseIndex(int count) {
    // Above 2^24 the float step can round up to count; the limit keeps the pick in bounds.
    const int i = static_cast<int>(std::floor(static_cast<float>(Random_Int(count))));
    return i < count - 1 ? i : count - 1;
}

RValue* Math_Choose(RValue* result, int count, RValue** values) {
    if (count <= 0) {
        RValue_AssignReal(result, 0);
        return result;
    }
    RValue_Assign(result, values[Math_ChooseIndex(count)]);
    return result;
}

RValue* Math_Min(RValue* result, int count, RValue** values) {
    Math_PickExtreme(
        result, count, false, [&](int i) { return values[i]; }, [&](int i) { return RValue_AsReal(values[i]); });
    return result;
}

float Math_PointDirection(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    // Vertical directions are answered exactly, without atan2 rounding, and two equal points give
    // 0. A positive dy points down the screen, hence 270.
    if (dx == 0) {
        if (dy > 0) return 270;
        if (dy < 0) return 90;
        return 0;
    }
    const float a = std::atan2(dy, dx) * 180.0f / kPiF;
    // Turns the -180 to 180 range of atan2 into 0 to 360 and flips it for the downward y axis: dx
    // 1, dy -1 has a = -45 and gives 45, while dx 1, dy 1 gives 315.
    return a <= 0 ? -a : 360.0f - a;
}

float Math_LengthdirX(float length, float direction) {
    return SnapNearInteger(length * std::cos(direction * kPiF / 180.0f));
}

float Math_LengthdirY(float length, float direction) {
    return SnapNearInteger(-(length * std::sin(direction * kPiF / 180.0f)));
}

float Math_AngleDifference(float a, float b) {
    // Adding 540 makes the inner remainder positive, so the result falls in [-180, 180). For 10
    // and 350: -340 + 540 = 200, minus 180 gives 20, the short way round.
    return std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f;
}

double Math_Round(double x) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // llrint has no defined result outside the 64-bit range, so such values leave here first.
    if (!std::isfinite(x) || x >= kLimit || x < -kLimit) return x;
    return static_cast<double>(std::llrint(x));
}
