// Untrusted GIF data through the first-frame decoder with the transparent-colour fill.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/gif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    ReadGIF_GetSize(data, size, &w, &h);
    Image_Free(ReadGIF(data, size, &w, &h, 0, true));
    return 0;
}
