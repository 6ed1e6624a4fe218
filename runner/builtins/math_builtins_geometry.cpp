// Directions, distances, vectors and angle differences; the float ones compute in single precision.
#include <cmath>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_helpers.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"

namespace {
// Narrowing happens here, before any subtraction, so large coordinates lose low digits first:
// 16777217 is read as 16777216.
float F(int argc, RValue* args, int i) { return Arg_GetFloat(args, argc, i); }
double D(int argc, RValue* args, int i) { return Arg_GetReal(args, argc, i); }
}  // namespace

VH_BUILTIN(F_PointDirection) {
    RValue_AssignReal(result, Math_PointDirection(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3)));
}

VH_BUILTIN(F_PointDistance) {
    // Arguments are ordered x1, y1, x2, y2. The squares and the root stay in float and are widened
    // only when assigned, so switching to double would change results that games can observe.
    const float dx = F(argc, args, 2) - F(argc, args, 0);
    const float dy = F(argc, args, 3) - F(argc, args, 1);
    RValue_AssignReal(result, std::sqrt(dx * dx + dy * dy));
}

VH_BUILTIN(F_PointDistance3D) {
    // Each point takes three arguments in a row, so a coordinate pairs with the one three places
    // later.
    const float dx = F(argc, args, 3) - F(argc, args, 0);
    const float dy = F(argc, args, 4) - F(argc, args, 1);
    const float dz = F(argc, args, 5) - F(argc, args, 2);
    RValue_AssignReal(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

VH_BUILTIN(F_LengthdirX) { RValue_AssignReal(result, Math_LengthdirX(F(argc, args, 0), F(argc, args, 1))); }
VH_BUILTIN(F_LengthdirY) { RValue_AssignReal(result, Math_LengthdirY(F(argc, args, 0), F(argc, args, 1))); }

// Registered with one argument; reads two.
VH_BUILTIN(F_AngleDifference) { RValue_AssignReal(result, Math_AngleDifference(F(argc, args, 0), F(argc, args, 1))); }

// Works in double, unlike the normalised version. Arguments 1, 2, 3, 4 mean the vectors (1, 2) and
// (3, 4) and give 1 * 3 + 2 * 4 = 11.
VH_BUILTIN(F_DotProduct) {
    RValue_AssignReal(result, D(argc, args, 0) * D(argc, args, 2) + D(argc, args, 1) * D(argc, args, 3));
}

VH_BUILTIN(F_DotProduct3D) {
    RValue_AssignReal(result, D(argc, args, 0) * D(argc, args, 3) + D(argc, args, 1) * D(argc, args, 4) +
                                  D(argc, args, 2) * D(argc, args, 5));
}

// A zero-length vector gives what the division gives (NaN or infinity).
VH_BUILTIN(F_DotProductNormalised) {
    const float x1 = F(argc, args, 0), y1 = F(argc, args, 1), x2 = F(argc, args, 2), y2 = F(argc, args, 3);
    const float dot = x1 * x2 + y1 * y2;
    // Dividing by both lengths leaves the cosine of the angle between the vectors: (3, 0) and (3,
    // 4) give 9 / (5 * 3) = 0.6. Float rounding can push the value slightly beyond 1 for parallel
    // vectors.
    RValue_AssignReal(result, dot / (std::sqrt(x2 * x2 + y2 * y2) * std::sqrt(x1 * x1 + y1 * y1)));
}

// The same calculation as F_DotProductNormalised with a third component, also in float.
VH_BUILTIN(F_DotProduct3DNormalised) {
    const float x1 = F(argc, args, 0), y1 = F(argc, args, 1), z1 = F(argc, args, 2);
    const float x2 = F(argc, args, 3), y2 = F(argc, args, 4), z2 = F(argc, args, 5);
    const float dot = x1 * x2 + y1 * y2 + z1 * z2;
    RValue_AssignReal(result,
                      dot / (std::sqrt(x2 * x2 + y2 * y2 + z2 * z2) * std::sqrt(x1 * x1 + y1 * y1 + z1 * z1)));
}
