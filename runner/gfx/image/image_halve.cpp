/*
 * Shrinks RGBA images by averaging four source pixels for each output pixel, channel by channel;
 * repeated halving runs this filter in place and updates the caller's size after each round.
 */
#include "runner/gfx/image/image_halve.h"

void Image_HalveBox(int newWidth, int newHeight, uint8_t* dst, int width, int height, const uint8_t* src) {
    if (newWidth <= 0 || newHeight <= 0 || width <= 0 || height <= 0) return;
    // Steps are 16.16 fixed point. Going from 5 columns to 2 gives 163840, or 2.5, so the outputs
    // start at source columns 0 and 2.
    const int64_t xStep = (static_cast<int64_t>(width) << 16) / newWidth;
    const int64_t yStep = (static_cast<int64_t>(height) << 16) / newHeight;
    int64_t yFixed = 0;
    // Working in place relies on the output not being larger than the source: the write position
    // then never overtakes pixels still to be read.
    uint8_t* out = dst;
    for (int i = 0; i < newHeight; ++i, yFixed += yStep) {
        int sy = static_cast<int>(yFixed >> 16);
        // The second row and column stay inside the source for any size a caller passes.
        int sy1 = sy + 1 < height ? sy + 1 : height - 1;
        const uint8_t* row0 = src + static_cast<int64_t>(sy) * width * 4;
        const uint8_t* row1 = src + static_cast<int64_t>(sy1) * width * 4;
        int64_t xFixed = 0;
        for (int j = 0; j < newWidth; ++j, xFixed += xStep) {
            int sx = static_cast<int>(xFixed >> 16);
            int sx1 = sx + 1 < width ? sx + 1 : width - 1;
            uint8_t px[4];
            for (int c = 0; c < 4; ++c)
                px[c] = static_cast<uint8_t>((row0[sx * 4 + c] + row0[sx1 * 4 + c] + row1[sx * 4 + c] +
                                              row1[sx1 * 4 + c]) / 4);
            for (int c = 0; c < 4; ++c) out[c] = px[c];
            out += 4;
        }
    }
}

void Image_HalveByScale(uint8_t* pixels, int* width, int* height, int scale) {
    // A scale of 5 halves twice (5, 2, 1). A 100 x 3 image at scale 4 stops at 50 x 1, because a
    // side below 2 ends the loop.
    while (scale >= 2 && *width >= 2 && *height >= 2) {
        Image_HalveBox(*width / 2, *height / 2, pixels, *width, *height, pixels);
        *width /= 2;
        *height /= 2;
        scale /= 2;
    }
}
