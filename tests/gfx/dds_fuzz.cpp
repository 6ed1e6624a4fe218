// Untrusted DDS headers and raw image blocks.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/dds.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/raw_image.h"

// Hands arbitrary bytes to the DDS and raw-image readers, going on to the pixel data only when the
// header check accepts the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0, kind = 6;
    if (DDS_GetInfo(data, size, &w, &h, &kind)) Image_Free(DDS_ReadBlocks(data, size, w, h));
    uint32_t rawKind = 0;
    if (RawImage_GetInfo(data, size, &w, &h, &rawKind)) {
        const uint8_t* px = RawImage_Pixels(data);
        // Touches the final byte the header promises; volatile keeps the read.
        volatile uint8_t last = px[static_cast<size_t>(w) * h * RawImage_BytesPerPixel(rawKind) - 1];
        (void)last;
    }
    return 0;
}
