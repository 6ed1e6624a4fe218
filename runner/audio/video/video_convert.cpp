/*
 * Turns YUYV pictures into RGBA in integer arithmetic, each group of four source bytes giving two
 * pixels that share one u and v.
 */
#include "runner/audio/video/video_convert.h"

namespace {
inline uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Division truncates toward zero, as the fixed-point formula expects.
inline void Store(uint8_t* out, int y, int u, int v) {
    const int c = y - 16, d = u - 128, e = v - 128;
    // Factors are scaled by 256, and 128 rounds: y 235 with u and v 128 gives (298 * 219 + 128) /
    // 256 = 255.
    out[0] = Clamp((298 * c + 409 * e + 128) / 256);
    out[1] = Clamp((298 * c - 100 * d - 208 * e + 128) / 256);
    out[2] = Clamp((298 * c + 516 * d + 128) / 256);
    out[3] = 255;
}
}  // namespace

void Video_ConvertYuyv(const uint8_t* src, size_t length, int width, int height, int stride, uint8_t* dst) {
    if (!src || !dst || width <= 0 || height <= 0 || stride < 0) return;
    for (int row = 0; row < height; ++row) {
        const size_t start = size_t(row) * size_t(stride);
        uint8_t* out = dst + size_t(row) * size_t(width) * 4;
        for (int pair = 0; pair < (width + 1) / 2; ++pair) {
            const size_t at = start + size_t(pair) * 4;
            if (at + 4 > length) return;
            const uint8_t* p = src + at;
            Store(out + pair * 8, p[0], p[1], p[3]);
            // Width 5 makes three pairs; storing the third's second pixel would overrun the row.
            if (pair * 2 + 1 < width) Store(out + pair * 8 + 4, p[2], p[1], p[3]);
        }
    }
}
