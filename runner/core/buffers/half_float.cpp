/*
 * Converts between 32-bit floats and 16-bit halves by splitting out sign, exponent and mantissa.
 * Subnormals, infinity and NaN, and normal numbers are handled separately, and the sign is put
 * back last.
 */
#include "runner/core/buffers/half_float.h"

#include <cmath>
#include <cstring>

float HalfToFloat(uint16_t half) {
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const int exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    float magnitude;
    // Subnormals count in steps of 2^-24. Normals add the hidden bit: 0x3C00 has exponent 15 and
    // gives 1024 x 2^-10 = 1.
    if (exponent == 0) magnitude = std::ldexp(float(mantissa), -24);
    else if (exponent == 31) magnitude = mantissa ? NAN : INFINITY;
    else magnitude = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return sign ? -magnitude : magnitude;
}

uint16_t FloatToHalf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    const int exponent = int((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 255) return uint16_t(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    int e = exponent - 127 + 15;
    if (e >= 31) return uint16_t(sign | 0x7C00);
    if (e <= 0) {
        // Subnormal half (or zero): shift the mantissa with its hidden bit into place.
        if (e < -10) return sign;
        mantissa |= 0x800000;
        // The shift runs from 14 for e = 0 to 24 for e = -10, where only a value above half the
        // smallest subnormal rounds up to 1.
        const int shift = 14 - e;
        uint32_t h = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (h & 1))) ++h;
        return uint16_t(sign | h);
    }
    uint32_t h = (uint32_t(e) << 10) | (mantissa >> 13);
    const uint32_t rest = mantissa & 0x1FFF;
    // 65520 has h = 0x7BFF and exactly half a step left over, so the carry makes 0x7C00, which is
    // infinity.
    if (rest > 0x1000 || (rest == 0x1000 && (h & 1))) ++h;  // a carry into the exponent is right
    return uint16_t(sign | h);
}
