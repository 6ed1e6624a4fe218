/*
 * Validates a raw image block before its pixels are read, and writes the outputs only once the
 * magic, the dimensions and the byte count have all passed.
 */
#include "runner/gfx/image/raw_image.h"

#include <cstring>

#include "runner/gfx/image/image_common.h"

bool RawImage_GetInfo(const void* data, size_t size, int* width, int* height, uint32_t* kind) {
    const auto* in = static_cast<const uint8_t*>(data);
    if (!in || size < kRawImageHeaderSize || std::memcmp(in, "RAW ", 4) != 0) return false;
    uint32_t word[3];
    std::memcpy(word, in + 4, sizeof word);  // little-endian host
    if (!Image_CheckSize(word[0], word[1], "RAW")) return false;
    // At least 16 bytes are present here, so the subtraction cannot wrap.
    if (static_cast<uint64_t>(word[0]) * word[1] * RawImage_BytesPerPixel(word[2]) > size - kRawImageHeaderSize)
        return false;
    *width = static_cast<int>(word[0]);
    *height = static_cast<int>(word[1]);
    *kind = word[2];
    return true;
}
