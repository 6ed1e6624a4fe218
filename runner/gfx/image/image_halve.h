#pragma once
// The 2 x 2 box filter that shrinks decoded images by the texture global scale.
#include <cstdint>

// Writes newWidth x newHeight pixels to dst from the width x height source; dst may be src.
void Image_HalveBox(int newWidth, int newHeight, uint8_t* dst, int width, int height, const uint8_t* src);

// Halves in place while scale >= 2 and both sides >= 2, halving scale each time.
void Image_HalveByScale(uint8_t* pixels, int* width, int* height, int scale);
