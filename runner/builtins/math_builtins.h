/*
 * Declares the numeric built-ins with one shared signature, so that all of them can be reached
 * through the same kind of function pointer. A handler gets its arguments as an array with a count
 * and hands its answer back through the result slot, not as a return value. The definitions are
 * spread over several source files by topic and use the same macro for their heads, so a change to
 * the signature is made in one place.
 */
#pragma once
// Handlers of the math category's numeric, random, geometry, character and string() built-ins.
// MathFunctions_Init registers them; each reads only the arguments it needs.
#include "runner/core/builtin_table.h"

// Expands to a bare function head, so a semicolon after it makes a declaration and braces make a
// definition. The two object pointers stay unnamed, so a body written with it cannot reach them.
#define VH_BUILTIN(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// Rounding, powers, statistics.
VH_BUILTIN(F_Abs);
VH_BUILTIN(F_Sign);
VH_BUILTIN(F_Round);
VH_BUILTIN(F_Floor);
VH_BUILTIN(F_Ceil);
VH_BUILTIN(F_Frac);
VH_BUILTIN(F_Sqr);
VH_BUILTIN(F_Sqrt);
VH_BUILTIN(F_Power);
VH_BUILTIN(F_Exp);
VH_BUILTIN(F_Ln);
VH_BUILTIN(F_Log10);
VH_BUILTIN(F_Log2);
VH_BUILTIN(F_LogN);
VH_BUILTIN(F_Clamp);
VH_BUILTIN(F_Lerp);
VH_BUILTIN(F_Mean);
VH_BUILTIN(F_Median);
VH_BUILTIN(F_Max);
VH_BUILTIN(F_Min);
VH_BUILTIN(F_Choose);

// Trigonometry.
VH_BUILTIN(F_Sin);
VH_BUILTIN(F_Cos);
VH_BUILTIN(F_Tan);
VH_BUILTIN(F_DSin);
VH_BUILTIN(F_DCos);
VH_BUILTIN(F_DTan);
VH_BUILTIN(F_ArcSin);
VH_BUILTIN(F_ArcCos);
VH_BUILTIN(F_DArcSin);
VH_BUILTIN(F_DArcCos);
VH_BUILTIN(F_ArcTan);
VH_BUILTIN(F_DArcTan);
VH_BUILTIN(F_ArcTan2);
VH_BUILTIN(F_DArcTan2);
VH_BUILTIN(F_DegToRad);
VH_BUILTIN(F_RadToDeg);

// Geometry.
VH_BUILTIN(F_PointDirection);
VH_BUILTIN(F_PointDistance);
VH_BUILTIN(F_PointDistance3D);
VH_BUILTIN(F_LengthdirX);
VH_BUILTIN(F_LengthdirY);
VH_BUILTIN(F_AngleDifference);
VH_BUILTIN(F_DotProduct);
VH_BUILTIN(F_DotProduct3D);
VH_BUILTIN(F_DotProductNormalised);
VH_BUILTIN(F_DotProduct3DNormalised);

// Characters, epsilon, string().
VH_BUILTIN(F_Chr);
VH_BUILTIN(F_AnsiChar);
VH_BUILTIN(F_Ord);
VH_BUILTIN(F_MathGetEpsilon);
VH_BUILTIN(F_MathSetEpsilon);
VH_BUILTIN(F_String);

// Random.
VH_BUILTIN(F_Random);
VH_BUILTIN(F_RandomRange);
VH_BUILTIN(F_IRandom);
VH_BUILTIN(F_IRandomRange);
VH_BUILTIN(F_RandomGetSeed);
VH_BUILTIN(F_RandomSetSeed);
VH_BUILTIN(F_Randomise);
