#pragma once
// Script values of the 3D built-ins: matrices arrive as arrays of 16 numbers and results leave as
// new arrays of reals.
#include "runner/gfx/matrix_functions.h"

struct RValue;

// Argument i as a matrix: an array's first 16 elements as floats in storage (zero past its end)
// with the array's own length, or no elements when argument i is missing or not an array.
MatrixArg Gfx3D_ReadMatrixArg(const RValue* args, int argc, int i, float storage[16]);
// result becomes a new array of the n values (at most 16) as reals.
void Gfx3D_SetFloatArray(RValue* result, const float* values, int n);
inline void Gfx3D_SetMatrixResult(RValue* result, const Matrix& m) { Gfx3D_SetFloatArray(result, m.m, 16); }
