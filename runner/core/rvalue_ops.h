#pragma once
// Arithmetic on values for compiled code: integer kinds stay integers where both sides are
// integers, everything else widens to double, bool counts as a number, strings concatenate,
// repeat and parse, and every other pairing is a type error that prints both operands.
#include <cstdint>

#include "runner/core/rvalue.h"

// In place: a is modified, b only read (a and b may be the same value).
void RValue_AddAssign(RValue* a, const RValue* b);
void RValue_AddAssignInt(RValue* a, int32_t n);
void RValue_AddAssignReal(RValue* a, double x);
void RValue_SubAssign(RValue* a, const RValue* b);
void RValue_MulAssign(RValue* a, const RValue* b);
void RValue_DivAssign(RValue* a, const RValue* b);
// Remainder with the sign of a.
void RValue_ModAssign(RValue* a, const RValue* b);
// a = a's text followed by b's text (both strings).
void RValue_ConcatAssign(RValue* a, const RValue* b);
// a = b's text repeated int32(a) times (empty for 0 or less).
void RValue_RepeatString(RValue* a, const RValue* b);
// Raises "invalid type for <op> lhs=... (type=..), rhs=... (type=..)"; a is left unchanged.
void RValue_ReportBadOperands(const char* op, const RValue* a, const RValue* b);

// Binary forms: result is constructed as a copy of a (no release of what it held), then the
// in-place operator runs; an engine exception destroys the half-built result. Each returns result.
RValue* RValue_Add(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_AddInt(RValue* result, const RValue* a, int32_t n);
RValue* RValue_AddReal(RValue* result, const RValue* a, float x);
RValue* RValue_Sub(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_SubInt(RValue* result, const RValue* a, int32_t n);
RValue* RValue_SubReal(RValue* result, const RValue* a, double x);
RValue* RValue_Mul(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_MulReal(RValue* result, const RValue* a, double x);
RValue* RValue_DivReal(RValue* result, const RValue* a, double x);
