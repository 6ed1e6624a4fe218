// Trigonometry in radians and degrees; the inverse functions accept the epsilon band around [-1, 1].
#include <cmath>

#include "runner/builtins/math_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/runtime_errors.h"

namespace {
constexpr double kPi = 3.141592653589793;
// Pi is rounded, so degree inputs do not hit exact zeros: the sine of 180 degrees comes out near
// 1.2e-16, and the tangent of 90 degrees is huge but finite.
constexpr double kToRad = kPi / 180.0;
constexpr double kToDeg = 180.0 / kPi;

double Real0(int argc, RValue* args) { return Arg_GetReal(args, argc, 0); }

// x clamped to [-1, 1] when it lies within the epsilon band; false (after raising message) otherwise.
bool InverseDomain(double* x, const char* message) {
    const double eps = Math_GetEpsilon();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too. A
    // value just outside, such as 1 + eps / 2, passes and is then pulled back to 1, because the
    // library functions return NaN beyond [-1, 1].
    if (!(*x >= -1 - eps && *x <= 1 + eps)) {
        Error_RaiseText(message);
        return false;
    }
    *x = *x < -1 ? -1 : (*x > 1 ? 1 : *x);
    return true;
}

constexpr const char* kArcSinError = "Error in function arcsin().";
constexpr const char* kArcCosError = "Error in function arccos().";

// The inverse function of x (scaled), or the real 0 after a domain error.
void Inverse(RValue* result, double x, double (*f)(double), double scale, const char* message) {
    // Assigned first, so the result is a real 0 if the domain check fails.
    RValue_AssignReal(result, 0);
    // InverseDomain changes x in place, so f sees the clamped value. The scale is 1 for radians or
    // kToDeg for degrees.
    if (InverseDomain(&x, message)) RValue_AssignReal(result, f(x) * scale);
}
// std::asin and std::acos are overloaded, so these wrappers give Inverse one plain function of the
// exact type it takes.
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
}  // namespace

VH_BUILTIN(F_Sin) { RValue_AssignReal(result, std::sin(Real0(argc, args))); }
VH_BUILTIN(F_Cos) { RValue_AssignReal(result, std::cos(Real0(argc, args))); }
VH_BUILTIN(F_Tan) { RValue_AssignReal(result, std::tan(Real0(argc, args))); }
VH_BUILTIN(F_DSin) { RValue_AssignReal(result, std::sin(Real0(argc, args) * kToRad)); }
VH_BUILTIN(F_DCos) { RValue_AssignReal(result, std::cos(Real0(argc, args) * kToRad)); }
VH_BUILTIN(F_DTan) { RValue_AssignReal(result, std::tan(Real0(argc, args) * kToRad)); }

VH_BUILTIN(F_ArcSin) {
    // The argument goes through float here, while the other three inverse handlers read a double.
    // An input of 0.1 therefore arrives as about 0.1000000015, and the answer can differ from
    // F_DArcSin in the late digits.
    Inverse(result, static_cast<double>(Arg_GetFloat(args, argc, 0)), Asin, 1.0, kArcSinError);
}
VH_BUILTIN(F_ArcCos) { Inverse(result, Real0(argc, args), Acos, 1.0, kArcCosError); }
VH_BUILTIN(F_DArcSin) { Inverse(result, Real0(argc, args), Asin, kToDeg, kArcSinError); }
VH_BUILTIN(F_DArcCos) { Inverse(result, Real0(argc, args), Acos, kToDeg, kArcCosError); }

VH_BUILTIN(F_ArcTan) { RValue_AssignReal(result, std::atan(Real0(argc, args))); }
VH_BUILTIN(F_DArcTan) { RValue_AssignReal(result, std::atan(Real0(argc, args)) * kToDeg); }
// The first argument is y and the second is x: 1 and 0 give pi / 2. The signs of both select the
// quadrant, which a plain arctangent of y / x would lose.
VH_BUILTIN(F_ArcTan2) { RValue_AssignReal(result, std::atan2(Real0(argc, args), Arg_GetReal(args, argc, 1))); }
VH_BUILTIN(F_DArcTan2) {
    RValue_AssignReal(result, std::atan2(Real0(argc, args), Arg_GetReal(args, argc, 1)) * kToDeg);
}
VH_BUILTIN(F_DegToRad) { RValue_AssignReal(result, Real0(argc, args) * kToRad); }
VH_BUILTIN(F_RadToDeg) { RValue_AssignReal(result, Real0(argc, args) * kToDeg); }
