#pragma once
// Colour words as compiled game code builds and reads them directly (red in bits 0-7, green 8-15,
// blue 16-23).
#include <cstdint>

// blue * 65536 + green * 256 + red, not clamped: a channel above 255 overflows into the next.
inline double Colour_Make(int32_t red, int32_t green, int32_t blue) {
    return double(blue) * 65536.0 + double(green) * 256.0 + double(red);
}
inline int32_t Colour_GetRed(int32_t colour) { return colour & 0xFF; }
inline int32_t Colour_GetGreen(int32_t colour) { return (colour >> 8) & 0xFF; }
inline int32_t Colour_GetBlue(int32_t colour) { return (colour >> 16) & 0xFF; }
