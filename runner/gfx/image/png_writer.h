#pragma once
// Saves 32-bit RGBA pixels (rows top to bottom) as a PNG file in the save area. The PNG is encoded in
// memory and handed whole to LoadSave_WriteSaveFile, which resolves the name through the sandbox,
// creates the folders and replaces the file atomically: a failed save leaves any earlier file as it
// was.
#include <cstdint>

bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height);
