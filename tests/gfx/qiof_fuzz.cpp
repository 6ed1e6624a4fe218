// Untrusted QIOF data, plain and bzip2-compressed.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/qiof.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    if (size >= 8) QIOF_GetSize(data, &w, &h);
    Image_Free(QIOF_Read(data, size, &w, &h));
    return 0;
}
