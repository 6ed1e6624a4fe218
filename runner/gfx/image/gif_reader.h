#pragma once
// The first frame of a GIF image as 8-bit RGBA, through giflib.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/image_common.h"

// Decodes the first frame onto the logical screen; null on failure. `unused` is not read.
// With fillTransparent, transparent pixels take their opaque neighbours' average colour (alpha 0).
uint8_t* ReadGIF(const void* data, size_t size, int* width, int* height, uint8_t unused, bool fillTransparent);
bool ReadGIF_GetSize(const void* data, size_t size, int* width, int* height);
// Queues ReadGIF with the fill on; the callback gets (pixels, width, height, user).
bool ReadGIF_Async(const void* data, size_t size, ImageCallback callback, void* user, int32_t token,
                   uint8_t extra);

// The fill of transparent colours on its own (width x height RGBA, in place).
void GIF_FillTransparent(uint8_t* pixels, int width, int height);
