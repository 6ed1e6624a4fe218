/*
 * Turns the raw bytes of one pixel into a script number or a four-number array, as the format code
 * selects. The result becomes 0 first, and a known format then overwrites it.
 */
#include "runner/gfx/surface_pixel_value.h"

#include "runner/core/buffers/half_float.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"

#include <cstring>

namespace {
template <class T>
T Read(const uint8_t* p, int index) {
    T v;
    // Copied rather than cast, since the pixel bytes need not be aligned for T.
    std::memcpy(&v, p + sizeof(T) * index, sizeof(T));
    return v;
}

void Halves(RValue* result, const uint8_t* p, int channels) {
    double v[4] = {0, 0, 0, 0};
    for (int i = 0; i < channels; ++i) v[i] = HalfToFloat(Read<uint16_t>(p, i));
    RValue_MakeRealArray(result, v, 4);
}

void Floats(RValue* result, const uint8_t* p, int channels) {
    double v[4] = {0, 0, 0, 0};
    for (int i = 0; i < channels; ++i) v[i] = Read<float>(p, i);
    RValue_MakeRealArray(result, v, 4);
}

// Nibbles blue (bits 0-3), green, red, alpha (12-15), each widened to a byte (n / 15 * 255 = n * 17).
double Rgba4ToWord(uint16_t w) {
    const uint32_t b = w & 0xF, g = (w >> 4) & 0xF, r = (w >> 8) & 0xF, a = (w >> 12) & 0xF;
    // Red lands in the low byte: 0xF00F (alpha 15, blue 15) gives 0xFFFF0000. Unsigned arithmetic
    // keeps a high alpha from making the number negative.
    return double(r * 17 | g * 17 << 8 | b * 17 << 16 | a * 17 << 24);
}
}  // namespace

int Surface_PixelToValue(RValue* result, const uint8_t* pixel, uint32_t format) {
    RValue_AssignReal(result, 0);
    switch (format) {
        case 6: RValue_AssignReal(result, Read<uint32_t>(pixel, 0)); return 1;
        case 9: Halves(result, pixel, 1); return 1;
        case 10: Floats(result, pixel, 1); return 1;
        case 11: RValue_AssignReal(result, Rgba4ToWord(Read<uint16_t>(pixel, 0))); return 1;
        // The stored integer, 0 to 255, is passed on without scaling to 0..1.
        case 12: RValue_AssignReal(result, pixel[0]); return 1;
        case 13: RValue_AssignReal(result, Read<uint16_t>(pixel, 0)); return 1;
        case 14: Halves(result, pixel, 4); return 1;
        case 15: Floats(result, pixel, 4); return 1;
        default: return -1;
    }
}
