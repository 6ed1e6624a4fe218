#pragma once
// Value comparison with the process-wide epsilon, and the boolean helpers compiled code calls.
#include <cstdint>

#include "runner/core/rvalue.h"

constexpr int COMPARE_EQUALITY = 0;  // == and !=: arrays and unparsable strings quietly differ
constexpr int COMPARE_ORDERING = 1;  // <, <=, >, >=: they raise
// The answer for pairs that cannot be ordered (undefined against a number): every ordering test
// is false and != is true.
constexpr int COMPARE_UNORDERED = -2;

// The comparison epsilon is Core_State().compare.epsilon.
double Math_GetEpsilon();
// Stores x when 0 <= x < 1 (0 stored as 1e-11); ignores other values. True when stored.
bool Math_SetEpsilon(double x);

// -1, 0, 1, or COMPARE_UNORDERED.
int RValue_Compare(const RValue* a, const RValue* b, double epsilon, int mode);

bool RValue_Equals(const RValue* a, const RValue* b);
bool RValue_EqualsInt(const RValue* a, int32_t n);
bool RValue_NotEquals(const RValue* a, const RValue* b);
bool RValue_NotEqualsInt(const RValue* a, int32_t n);
bool RValue_NotEquals2_1(const RValue* a);
bool RValue_LessInt(const RValue* a, int32_t n);
bool RValue_LessEqual(const RValue* a, const RValue* b);
bool RValue_LessEqualInt(const RValue* a, int32_t n);
bool RValue_Greater(const RValue* a, const RValue* b);
bool RValue_GreaterInt(const RValue* a, int32_t n);
bool RValue_GreaterEqual(const RValue* a, const RValue* b);
bool RValue_GreaterEqualInt(const RValue* a, int32_t n);
bool RValue_GreaterEqualReal(const RValue* a, double x);
