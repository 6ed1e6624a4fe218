#pragma once
// One pixel of a surface format as a script value: colour words for the 8- and 4-bit formats,
// arrays of four numbers (missing channels 0) for the float formats.
#include <cstdint>

struct RValue;

// 1 when converted; -1 for a format without a conversion, leaving result the number 0. pixel holds
// the format's bytes per pixel.
int Surface_PixelToValue(RValue* result, const uint8_t* pixel, uint32_t format);
