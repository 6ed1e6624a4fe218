// abs .. choose: rounding, powers, logarithms, clamping and the statistics of argument lists.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_helpers.h"
#include "runner/builtins/math_pick.h"
#include "runner/builtins/math_shared.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/runtime_errors.h"

namespace {
double Real0(int argc, RValue* args) { return Arg_GetReal(args, argc, 0); }
double Real1(int argc, RValue* args) { return Arg_GetReal(args, argc, 1); }
}  // namespace

VH_BUILTIN(F_Abs) { RValue_AssignReal(result, std::fabs(Real0(argc, args))); }
VH_BUILTIN(F_Sign) { RValue_AssignReal(result, Math_Sign(Real0(argc, args))); }
VH_BUILTIN(F_Round) { RValue_AssignReal(result, Math_Round(Real0(argc, args))); }
VH_BUILTIN(F_Floor) { RValue_AssignReal(result, std::floor(Real0(argc, args))); }
VH_BUILTIN(F_Ceil) { RValue_AssignReal(result, std::ceil(Real0(argc, args))); }
// The fraction keeps the sign of x because trunc cuts towards zero: -2.75 gives -0.75, where floor
// would give 0.25.
VH_BUILTIN(F_Frac) {
    const double x = Real0(argc, args);
    RValue_AssignReal(result, x - std::trunc(x));
}
VH_BUILTIN(F_Sqr) {
    const double x = Real0(argc, args);
    RValue_AssignReal(result, x * x);
}

VH_BUILTIN(F_Sqrt) {
    double x = Real0(argc, args);
    // Set before the checks, so the result is a real 0 on both error paths.
    RValue_AssignReal(result, 0);
    // NaN needs its own test, since it compares false with everything and would slip past the two
    // checks below.
    if (std::isnan(x)) {
        Error_Raise("Cannot apply sqrt to NaN");
        return;
    }
    if (x < -Math_GetEpsilon()) {
        Error_Raise("Cannot apply sqrt to negative number.");
        return;
    }
    // What is still negative here lies within epsilon of zero and counts as rounding noise, so it
    // becomes 0 instead of giving NaN.
    if (x < 0) x = 0;
    RValue_AssignReal(result, std::sqrt(x));
}

VH_BUILTIN(F_Power) { RValue_AssignReal(result, std::pow(Real0(argc, args), Real1(argc, args))); }
VH_BUILTIN(F_Exp) { RValue_AssignReal(result, std::exp(Real0(argc, args))); }
VH_BUILTIN(F_Ln) { RValue_AssignReal(result, std::log(Real0(argc, args))); }
VH_BUILTIN(F_Log10) { RValue_AssignReal(result, std::log10(Real0(argc, args))); }
VH_BUILTIN(F_Log2) { RValue_AssignReal(result, std::log(Real0(argc, args)) / std::log(2.0)); }
// The base comes first and the value second: arguments 2 and 8 give ln 8 / ln 2, which is 3 up to
// rounding.
VH_BUILTIN(F_LogN) {
    const double base = Real0(argc, args);
    RValue_AssignReal(result, std::log(Real1(argc, args)) / std::log(base));
}

VH_BUILTIN(F_Clamp) {
    double v = Real0(argc, args);
    const double low = Real1(argc, args), high = Arg_GetReal(args, argc, 2);
    // The lower bound first, so the upper one wins when they cross; NaN fails both tests.
    if (v < low) v = low;
    // With crossed bounds such as value 5, low 10, high 3, the value first rises to 10 and then
    // drops to 3 here.
    if (v > high) v = high;
    RValue_AssignReal(result, v);
}

VH_BUILTIN(F_Lerp) {
    const double a = Real0(argc, args), b = Real1(argc, args), t = Arg_GetReal(args, argc, 2);
    // The amount t is not limited to 0..1, so it extrapolates: a = 10, b = 20, t = 1.5 gives 25.
    RValue_AssignReal(result, t * (b - a) + a);
}

VH_BUILTIN(F_Mean) {
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, argc, i);
    // An empty list gives 0 and avoids dividing by zero.
    RValue_AssignReal(result, argc > 0 ? sum / argc : 0);
}

VH_BUILTIN(F_Median) {
    if (argc <= 0) {
        RValue_AssignReal(result, 0);
        return;
    }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) values[static_cast<size_t>(i)] = Arg_GetReal(args, argc, i);
    // A merge sort stays in bounds whatever NaNs do to the order.
    std::stable_sort(values.begin(), values.end(),
                     [](const double& a, const double& b) { return Math_CompareReals(&a, &b) < 0; });
    // An even count takes the upper of the two middle values, with no averaging: 1, 2, 3, 4 has
    // argc / 2 = 2 and gives 3.
    RValue_AssignReal(result, values[static_cast<size_t>(argc / 2)]);
}

namespace {
// Arguments are compared as reals, but the winner is assigned from its original slot and not from
// the converted number. The second callback does the conversion, the first one fetches the slot.
void PickExtreme(RValue* result, int argc, RValue* args, bool wantMax) {
    Math_PickExtreme(
        result, argc, wantMax, [&](int i) { return &args[i]; }, [&](int i) { return Arg_GetReal(args, argc, i); });
}
}  // namespace

VH_BUILTIN(F_Max) { PickExtreme(result, argc, args, true); }
VH_BUILTIN(F_Min) { PickExtreme(result, argc, args, false); }

VH_BUILTIN(F_Choose) {
    if (argc <= 0) {
        RValue_AssignReal(result, 0);
        return;
    }
    // Math_ChooseIndex needs a count above zero, which the early return guarantees.
    RValue_Assign(result, &args[Math_ChooseIndex(argc)]);
}
