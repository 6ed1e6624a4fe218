// Untrusted PNG data through the reader, the header reader and the halving filter.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/image_halve.h"
#include "runner/gfx/image/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    ReadPNG_GetSize(data, size, &w, &h);
    PNGReader reader(data, size);
    if (ReadPNG(reader)) Image_HalveByScale(reader.pixels, &reader.width, &reader.height, 4);
    return 0;
}
