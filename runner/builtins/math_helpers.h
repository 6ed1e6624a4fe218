#pragma once
// Native helpers that compiled game code calls with plain numbers in place of the math built-ins:
// same values and the same generator draws as the built-ins, no argument reading and no argument
// errors. Main thread only (the generator is an unguarded global).
#include <cstdint>

struct RValue;

double Math_Abs(double x);
double Math_DegToRad(double x);
double Math_Random(double x);                       // random(x)
double Math_RandomRange(double a, double b);        // random_range(a, b)
double Math_IRandom(int64_t n);                     // irandom(n); n plus its sign formed as a double
double Math_IRandomRange(int64_t a, int64_t b);     // irandom_range(a, b)
// choose / min over values[0..count-1]; result holds a value and is assigned (released first).
RValue* Math_Choose(RValue* result, int count, RValue** values);
RValue* Math_Min(RValue* result, int count, RValue** values);
float Math_PointDirection(float x1, float y1, float x2, float y2);
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);

// Cores the built-ins share with the helpers.
float Math_AngleDifference(float a, float b);
// Ties to even through a 64-bit integer (so -0.5 gives 0, not -0); infinities, NaN and values
// beyond the 64-bit range come back unchanged.
double Math_Round(double x);
// choose's pick among count > 0 values: one Random_Int draw through single precision, at most count - 1.
int Math_ChooseIndex(int count);
// irandom's draw over [0, n] or [n, 0] (integer arithmetic, wrapping at the 64-bit ends).
int64_t Math_IRandomInt(int64_t n);
// irandom_range's draw over [min, max].
int64_t Math_IRandomRangeInt(int64_t a, int64_t b);
