#include "runner/gfx/image/image_common.h"

#include <cstdio>

#include "runner/core/base/console.h"

void Image_SizeErrorText(char* out, size_t capacity, const char* reader, int64_t width, int64_t height) {
    std::snprintf(out, capacity, "%s :: image of %lld x %lld pixels refused: wider or higher than %d pixels", reader,
                  static_cast<long long>(width), static_cast<long long>(height), kImageMaxDimension);
}

bool Image_CheckSize(int64_t width, int64_t height, const char* reader) {
    if (Image_SizeAllowed(width, height)) return true;
    if (width > kImageMaxDimension || height > kImageMaxDimension) {
        char text[160];
        Image_SizeErrorText(text, sizeof text, reader, width, height);
        Console_PrintfDebug("%s\n", text);
    }
    return false;
}

bool Image_CheckData(int64_t width, int64_t height, size_t dataBytes, int64_t pixelsPerByte, const char* reader) {
    if (!Image_CheckSize(width, height, reader)) return false;
    // Both sides are at most 2^14 here, so neither product overflows. A small image is let through
    // whatever its data (a cut-short one decodes with its missing part clear): it costs little.
    const uint64_t most = uint64_t(dataBytes) < (uint64_t(1) << 40)
                              ? uint64_t(dataBytes) * uint64_t(pixelsPerByte) + kImageFreePixels
                              : UINT64_MAX;
    if (uint64_t(width) * uint64_t(height) <= most) return true;
    Console_PrintfDebug("%s :: image of %lld x %lld pixels refused: %zu bytes cannot hold it\n", reader,
                        static_cast<long long>(width), static_cast<long long>(height), dataBytes);
    return false;
}
