#pragma once
// Saves 32-bit RGBA pixels (rows top to bottom) as a PNG file in the save area. The file is written
// under a temporary name in the same folder and renamed over the target only when complete, so a
// failed save leaves any earlier file as it was.
#include <cstdint>

bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height);
