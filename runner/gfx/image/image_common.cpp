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
