// The random family over the shared generator, and the math epsilon.
#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_helpers.h"
#include "runner/builtins/math_random.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/base/random.h"

VH_BUILTIN(F_Random) { RValue_AssignReal(result, Math_Random(Arg_GetReal(args, argc, 0))); }
VH_BUILTIN(F_RandomRange) {
    RValue_AssignReal(result, Math_RandomRange(Arg_GetReal(args, argc, 0), Arg_GetReal(args, argc, 1)));
}
VH_BUILTIN(F_IRandom) {
    // The bound itself can be drawn: 5 gives 0 to 5, and -5 gives -5 to 0. The integer becomes a
    // double, which is exact only up to 2^53.
    RValue_AssignReal(result, static_cast<double>(Math_IRandomInt(Arg_GetInt64(args, argc, 0))));
}
VH_BUILTIN(F_IRandomRange) {
    // The bounds may come in either order, as Math_IRandomRangeInt sorts them.
    const int64_t a = Arg_GetInt64(args, argc, 0), b = Arg_GetInt64(args, argc, 1);
    RValue_AssignReal(result, static_cast<double>(Math_IRandomRangeInt(a, b)));
}
VH_BUILTIN(F_RandomGetSeed) { RValue_AssignReal(result, Random_GetSeed()); }
VH_BUILTIN(F_RandomSetSeed) {
    const uint32_t seed = Arg_GetUInt32(args, argc, 0);
    // The result is set before the seeding call, because that call raises an error while the seed
    // is read-only.
    RValue_AssignReal(result, 0);
    Math_RandomSetSeed(seed);
}
// Hands back the seed it picked, so a game can store it and replay the same sequence.
VH_BUILTIN(F_Randomise) { RValue_AssignReal(result, Math_Randomise()); }

VH_BUILTIN(F_MathGetEpsilon) { RValue_AssignReal(result, Math_GetEpsilon()); }
// Out-of-range values are ignored without a word.
VH_BUILTIN(F_MathSetEpsilon) { Math_SetEpsilon(Arg_GetReal(args, argc, 0)); }
