// Untrusted JPEG data; the decode that reports its error instead of raising it.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/jpeg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    char message[200];
    ReadJPEG_GetSize(data, size, &w, &h);
    Image_Free(JPEG_Decode(data, size, &w, &h, message));
    return 0;
}
