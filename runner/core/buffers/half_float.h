#pragma once
// IEEE 754 half-precision conversions for the 16-bit float data type of buffers.
#include <cstdint>

float HalfToFloat(uint16_t half);
// Rounds to nearest even; overflow gives infinity, NaN stays NaN.
uint16_t FloatToHalf(float value);
